#pragma once
// What the renderer fetches by ID while it draws: drawing parameters, colour spaces, fonts and their files,
// picture bytes and composite graphics. The renderer reaches them through this small interface, so that the
// package's lookups (document resources before public ones) and a test's stand-in serve it alike.

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "basicStructure/CT_ColorSpace.h"
#include "basicStructure/CT_DrawParam.h"
#include "basicStructure/CT_Font.h"
#include "basicStructure/CT_VectorG.h"
#include "package/PartFetch.h"

namespace ofd {

class OFDFileHandler;
class RenderControl;

class RenderResources {
public:
    virtual ~RenderResources() = default;

    // Appends every drawing parameter with the ID, in search order; false when none.
    virtual bool drawParams(const ST_TID &id, std::vector<CT_DrawParam> &out) = 0;
    virtual bool colorSpace(const ST_TID &id, CT_ColorSpace &out) = 0;
    virtual bool font(const ST_TID &id, CT_Font &out) = 0;
    // The bytes of the font's embedded file, one shared copy per file for the whole document; null when it
    // has none.
    virtual std::shared_ptr<const std::vector<unsigned char>> fontBytes(const CT_Font &font) = 0;
    // Told the size of each piece of bytes as a read goes on; false stops the read, which then fails.
    using ReadGate = std::function<bool(std::size_t bytes)>;
    // The bytes of the picture resource with the ID (what an image object or its mask names), in out when Read.
    virtual PartFetch pictureBytes(const ST_TID &id, std::vector<unsigned char> &out, const ReadGate &gate) = 0;
    virtual bool compositeGraphic(const ST_TID &id, CT_VectorG &out) = 0;
    // Who the embedded fonts belong to (the font manager releases them per document).
    virtual const void *fontOwner() const = 0;

    // The lookups of an opened package, for the render whose control (may be null) is given: the package's
    // resource files are read at the first lookup within it. `stop` (may be empty) ends a font file's search
    // once the asker's budget is spent. Answers nothing for a null handler.
    static std::unique_ptr<RenderResources> ofHandler(OFDFileHandler *handler, RenderControl *control = nullptr,
                                                      std::function<bool()> stop = {});
};

}  // namespace ofd
