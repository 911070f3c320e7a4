#pragma once
// A resource file of an OFD document (PublicRes.xml, DocumentRes.xml, a page's resources): its colour
// spaces, drawing parameters, fonts, multimedia objects and composite graphic units, each list in document
// order. The document reader keeps a file only when loadStream answers true (at least one known section);
// lookups by ID are the document handler's.
//
// Section names are matched without regard to letter case ("ofd:fonts" is a Fonts section); entries and
// attributes by their exact names. Duplicate IDs are all kept. A composite unit's content block, with its
// objects and clip paths, is shared by every copy of the unit and lives as long as the last copy.

#include <memory>
#include <string>
#include <vector>

#include <pugixml.hpp>

#include "basicStructure/CT_ColorSpace.h"
#include "basicStructure/CT_DrawParam.h"
#include "basicStructure/CT_Font.h"
#include "basicStructure/CT_Image.h"
#include "basicStructure/CT_MultiMedia.h"
#include "basicStructure/CT_Path.h"
#include "basicStructure/CT_Text.h"
#include "basicStructure/CT_VectorG.h"
#include "basicStructure/ST_Loc.h"
#include "basicStructure/xmlObject.h"

namespace ofd {

class Res : public xmlObject {
public:
    explicit Res(const std::string &fileName);
    ~Res() override;

    void setBaseLoc(const ST_Loc &location) { baseLoc = location; }
    ST_Loc getBaseLoc() const { return baseLoc; }

    void addColorSpace(const ColorSpace &colorSpace) { colorSpaces.push_back(colorSpace); }
    void addDrawParam(const DrawParam &drawParam) { drawParams.push_back(drawParam); }
    void addFont(const Font &font) { fonts.push_back(font); }
    void addMultiMedia(const MultiMedia &multiMedia) { multiMedias.push_back(multiMedia); }
    void addCompositeGraphicUnit(const CompositeGraphicUnit &unit) { compositeGraphicUnits.push_back(unit); }

    std::vector<ColorSpace> &getColorSpaces() { return colorSpaces; }
    std::vector<DrawParam> &getDrawParams() { return drawParams; }
    std::vector<Font> &getFonts() { return fonts; }
    std::vector<MultiMedia> &getMultiMedias() { return multiMedias; }
    std::vector<CompositeGraphicUnit> &getCompositeGraphicUnits() { return compositeGraphicUnits; }

    // The part file name given to the constructor.
    std::string getFileName() const { return fileName; }
    // Nothing: the lists stay as read.
    void destory() override;
    // Reads the root element "ofd:Res": its BaseLoc and every known section, appending to the lists. False
    // without that root or without any known section.
    bool xmlAnalyzer(const pugi::xml_node &root) override;

    // Section readers: append the section's entries; always true.
    bool parseColorSpaces(const pugi::xml_node &section);
    bool parseDrawParams(const pugi::xml_node &section);
    bool parseFonts(const pugi::xml_node &section);
    // Pictures are multimedia entries; an Images section is accepted and not read.
    bool parseImages(const pugi::xml_node &section);
    bool parseMultiMedias(const pugi::xml_node &section);
    bool parseCompositeGraphicUnits(const pugi::xml_node &section);

    // How many entries or objects are read between two questions to the reading's stop
    // (PageObjectReader::stopNow), which may read a clock.
    static constexpr size_t kObjectsPerStop = 256;

    // Object readers for the page objects of a composite unit's content; always true. Missing Stroke and
    // Fill take the format's defaults (a path is stroked and not filled, a text filled and not stroked),
    // a missing Alpha leaves the object opaque, and every glyph transform of a text is kept in order.
    static bool readTextObject(CT_Text *text, const pugi::xml_node &node);
    static bool readPathObject(CT_Path *path, const pugi::xml_node &node);
    static bool readImageObject(CT_Image *image, const pugi::xml_node &node);

private:
    // A composite unit's Content element: its text, path and image objects in order (other kinds skipped).
    static std::shared_ptr<CT_PageBlock> readContentBlock(const pugi::xml_node &content);
    // The Clips child of an object: one clip per Clip, one area per Area, with the area's Path when given.
    static void readClips(CT_GraphicUnit *object, const pugi::xml_node &node);
    static void readGraphicUnit(CT_GraphicUnit *object, const pugi::xml_node &node);

    ST_Loc baseLoc;
    std::vector<ColorSpace> colorSpaces;
    std::vector<DrawParam> drawParams;
    std::vector<Font> fonts;
    std::vector<MultiMedia> multiMedias;
    std::vector<CompositeGraphicUnit> compositeGraphicUnits;
    std::string fileName;
};

class PublicRes : public Res {
public:
    PublicRes() : Res("PublicRes.xml") {}
    ~PublicRes() override = default;
};

class DocumentRes : public Res {
public:
    DocumentRes() : Res("DocumentRes.xml") {}
    ~DocumentRes() override = default;
};

// A page's own resource file, named by the file it was read from.
class PageRes : public Res {
public:
    explicit PageRes(const std::string &fileName = "PageRes.xml") : Res(fileName) {}
    ~PageRes() override = default;
};

}  // namespace ofd
