/*
 * Answers the renderer's lookups from in-memory tables that a test fills before drawing. Each
 * lookup goes by the numeric value of the ID, and an ID without an entry is reported as absent
 * instead of failing the test. Tables are read at the moment of the call, except that a font
 * file's bytes are kept from their first request on.
 */
#pragma once
// Resources a test hands the renderer directly, by ID, in place of a package's resource files.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Render/RenderResources.h"
#include "basicStructure/CT_Image.h"

namespace marvane::test {

class FakeResources : public ofd::RenderResources {
public:
    // A multimap, so that one ID can hold several parameter sets; they come back in the order they
    // were inserted.
    std::multimap<unsigned long long, ofd::CT_DrawParam> drawParamsById;
    std::map<unsigned long long, ofd::CT_ColorSpace> colorSpaces;
    std::map<unsigned long long, ofd::CT_Font> fonts;
    std::map<unsigned long long, std::string> fontFiles;  // by font ID
    std::map<unsigned long long, std::string> pictures;   // by image resource ID
    std::map<unsigned long long, ofd::CT_VectorG> graphics;

    // Appends to out without clearing it, so entries the caller already had stay in front.
    bool drawParams(const ofd::ST_TID &id, std::vector<ofd::CT_DrawParam> &out) override
    {
        const auto [first, last] = drawParamsById.equal_range(id.value);
        for (auto it = first; it != last; ++it)
            out.push_back(it->second);
        return first != last;
    }
    bool colorSpace(const ofd::ST_TID &id, ofd::CT_ColorSpace &out) override { return find(colorSpaces, id, out); }
    bool font(const ofd::ST_TID &id, ofd::CT_Font &out) override { return find(fonts, id, out); }
    // Like a package, hands out one shared copy of each font file.
    std::shared_ptr<const std::vector<unsigned char>> fontBytes(const ofd::CT_Font &font) override
    {
        const auto it = fontFiles.find(font.getID().value);
        if (it == fontFiles.end())
            return nullptr;
        // Creates an empty slot on the first request, filled just below; later requests return the
        // same pointer, even if the test has since changed the entry in fontFiles.
        auto &shared = sharedFontFiles[font.getID().value];
        if (!shared)
            shared = std::make_shared<const std::vector<unsigned char>>(it->second.begin(), it->second.end());
        return shared;
    }
    ofd::PartFetch pictureBytes(const ofd::ST_TID &id, std::vector<unsigned char> &out, const ReadGate &gate) override
    {
        if (!bytesOf(id, out))
            return ofd::PartFetch::Absent;
        // The gate is asked with the size in bytes once out is already filled, so out holds the
        // picture even when the answer is Stopped. Without a gate the read goes through.
        return !gate || gate(out.size()) ? ofd::PartFetch::Read : ofd::PartFetch::Stopped;
    }
    bool compositeGraphic(const ofd::ST_TID &id, ofd::CT_VectorG &out) override { return find(graphics, id, out); }
    const void *fontOwner() const override { return this; }

private:
    std::map<unsigned long long, std::shared_ptr<const std::vector<unsigned char>>> sharedFontFiles;

    template <typename T>
    static bool find(const std::map<unsigned long long, T> &table, const ofd::ST_TID &id, T &out)
    {
        // Uses find, not operator[], so a miss adds no entry and leaves out untouched.
        const auto it = table.find(id.value);
        if (it == table.end())
            return false;
        out = it->second;
        return true;
    }
    bool bytesOf(const ofd::ST_TID &id, std::vector<unsigned char> &out)
    {
        const auto it = pictures.find(id.value);
        if (it == pictures.end())
            return false;
        out.assign(it->second.begin(), it->second.end());
        return true;
    }
};

}  // namespace marvane::test
