// The page objects of a composite graphic unit's content.
#include "Res/Res.h"

#include <algorithm>

#include "CNumeric.h"
#include "Content/PageObjectReader.h"
#include "StrC.h"

namespace ofd {

namespace {

// Gives a null node when the child is missing or when the given node is itself null, so callers
// can go on to its children or text without a test: a null node has no children and its text is
// empty.
const pugi::xml_node childNamed(const pugi::xml_node &node, const char *name)
{
    return node.child(element::Name(name).c_str());
}

}  // namespace

// Never gives null: a stop in the middle returns the block with the objects read up to then.
std::shared_ptr<CT_PageBlock> Res::readContentBlock(const pugi::xml_node &content)
{
    auto block = std::make_shared<CT_PageBlock>();
    block->setObjID(ST_TID(content.attribute("ID").as_uint()));
    size_t objects = 0;
    for (pugi::xml_node node = content.first_child(); node; node = node.next_sibling()) {
        // Every child node counts, including the kinds skipped below, so content full of unknown
        // elements still hears the stop. With 600 children the question is asked at the 256th and
        // the 512th.
        if (++objects % kObjectsPerStop == 0 && PageObjectReader::stopNow())
            break;
        // The whole name with its prefix is compared, without regard to letter case, while
        // attributes and nested elements are looked up by exact name.
        const std::string name = node.name();
        if (StrC::Equal(name, "ofd:TextObject", true)) {
            auto text = std::make_shared<CT_Text>();
            readTextObject(text.get(), node);
            block->addPageBlock(PageBlockType::Text, text);
        } else if (StrC::Equal(name, "ofd:PathObject", true)) {
            auto path = std::make_shared<CT_Path>();
            readPathObject(path.get(), node);
            block->addPageBlock(PageBlockType::Path, path);
        } else if (StrC::Equal(name, "ofd:ImageObject", true)) {
            auto image = std::make_shared<CT_Image>();
            readImageObject(image.get(), node);
            block->addPageBlock(PageBlockType::Image, image);
        }
    }
    return block;
}

// The part shared by text, path and image objects; each object reader calls it first and then adds
// its own fields.
void Res::readGraphicUnit(CT_GraphicUnit *object, const pugi::xml_node &node)
{
    object->setObjID(ST_TID(node.attribute("ID").as_uint()));
    object->setBoundary(ST_Box(node.attribute("Boundary").value(), " "));
    // Unlike Alpha, the line width and the matrix below are set even when their attribute is
    // missing, from empty text.
    object->setLineWidth(cnumeric::readDouble(node.attribute("LineWidth").value()));
    // Without Alpha an object is opaque.
    if (const pugi::xml_attribute alpha = node.attribute("Alpha"))
        object->setAlpha(alpha.as_int());
    object->setCTM(ST_Array(node.attribute("CTM").value(), " "));
}

void Res::readClips(CT_GraphicUnit *object, const pugi::xml_node &node)
{
    // Without a Clips child this is a null node, the loop below does not run and the object's
    // clips are left alone.
    const pugi::xml_node clips = childNamed(node, "Clips");
    // Built once and kept for the whole walk: the loops use the pointers from c_str() at every
    // step, so the names must outlive them.
    const element::Name clipName("Clip"), areaName("Area");
    for (pugi::xml_node clipNode = clips.child(clipName.c_str()); clipNode;
         clipNode = clipNode.next_sibling(clipName.c_str())) {
        // A fresh clip for each Clip element, so areas do not carry over from one to the next. A
        // Clip without any Area is still handed to the object.
        CT_Clip clip;
        for (pugi::xml_node areaNode = clipNode.child(areaName.c_str()); areaNode;
             areaNode = areaNode.next_sibling(areaName.c_str())) {
            Area area;
            if (const pugi::xml_node pathNode = childNamed(areaNode, "Path")) {
                area.path = std::make_shared<CT_Path>();
                // The path reader does not read Clips, so the nesting ends here and a clip path
                // cannot lead to further clips.
                readPathObject(area.path.get(), pathNode);
            }
            clip.addArea(area);
        }
        object->setClips(clip);
    }
}

bool Res::readTextObject(CT_Text *text, const pugi::xml_node &node)
{
    readGraphicUnit(text, node);
    text->setFont(ST_TID(node.attribute("Font").as_uint()));
    text->setSize(cnumeric::readDouble(node.attribute("Size").value()));
    text->setStroke(node.attribute("Stroke").as_bool(false));
    text->setFill(node.attribute("Fill").as_bool(true));
    text->setHScale(cnumeric::readDouble(node.attribute("HScale").value()));
    // A missing direction is read as 0, and the number is cast to the enumeration as it stands.
    text->setReadDirection(static_cast<Direction>(node.attribute("ReadDirection").as_int()));
    text->setCharDirection(static_cast<Direction>(node.attribute("CharDirection").as_int()));
    text->setWeight(node.attribute("Weight").as_int());
    text->setItalic(node.attribute("Italic").as_bool());

    // The glyph transforms first: a code's DeltaX and DeltaY are read only as far as its characters and
    // these glyphs step, and long lists a piece at a time with the reading's stop heard between pieces, as
    // the page-object reader reads them.
    const element::Name transformName("CGTransform");
    // Summed over all transforms of the object, since it is not worked out here which text code
    // each one belongs to; every code gets the full sum as its allowance.
    size_t transformGlyphs = 0;
    for (pugi::xml_node transformNode = node.child(transformName.c_str()); transformNode;
         transformNode = transformNode.next_sibling(transformName.c_str())) {
        CT_CGTransform transform;
        transform.setCodePosition(transformNode.attribute("CodePosition").as_int());
        transform.setCodeCount(transformNode.attribute("CodeCount").as_int());
        transform.setGlyphCount(transformNode.attribute("GlyphCount").as_int());
        transform.setGlyphs(PageObjectReader::readNumberList(childNamed(transformNode, "Glyphs").child_value()));
        // The declared GlyphCount is added, not the number of glyphs listed. A negative count adds
        // nothing: cast directly to size_t it would wrap to a huge value and spoil the limit on
        // the deltas. The transform itself keeps the count as read.
        transformGlyphs += static_cast<size_t>(std::max(0, transform.getGlyphCount()));
        text->addCGTransform(transform);
    }

    const element::Name textCodeName("TextCode");
    for (pugi::xml_node codeNode = node.child(textCodeName.c_str()); codeNode;
         codeNode = codeNode.next_sibling(textCodeName.c_str())) {
        TextCode code;
        // A run without X or Y continues from the one before: only given coordinates are set.
        if (const pugi::xml_attribute x = codeNode.attribute("X"))
            code.setX(cnumeric::readDouble(x.value()));
        if (const pugi::xml_attribute y = codeNode.attribute("Y"))
            code.setY(cnumeric::readDouble(y.value()));
        // Must come before the step limit is worked out, which reads the content's size back.
        code.setContent(codeNode.child_value());
        // A character is at least a byte.
        const size_t steps = code.getContent().size() + transformGlyphs;
        // The limit is an upper bound, not the exact number of steps. With transforms of 3 and 2
        // glyphs the sum is 5, so a code "AB" of two bytes allows 7 steps in each direction; a
        // character of several bytes only makes the bound looser.
        code.setDeltaX(PageObjectReader::readDeltas(codeNode.attribute("DeltaX").value(), steps));
        code.setDeltaY(PageObjectReader::readDeltas(codeNode.attribute("DeltaY").value(), steps));
        text->addTextCode(code);
    }
    if (const pugi::xml_node color = childNamed(node, "FillColor"))
        text->setFillColor(parserCT_Color(color));
    if (const pugi::xml_node color = childNamed(node, "StrokeColor"))
        text->setStrokeColor(parserCT_Color(color));

    readClips(text, node);
    return true;
}

// Serves path objects and the paths of clip areas alike, so an area's Path takes the same defaults
// for Stroke and Fill.
bool Res::readPathObject(CT_Path *path, const pugi::xml_node &node)
{
    readGraphicUnit(path, node);
    path->setStroke(node.attribute("Stroke").as_bool(true));
    path->setFill(node.attribute("Fill").as_bool(false));
    path->setRule(ruleOfLabel(node.attribute("Rule").value()));
    if (const pugi::xml_node color = childNamed(node, "StrokeColor"))
        path->setStrokeColor(parserCT_Color(color));
    if (const pugi::xml_node color = childNamed(node, "FillColor"))
        path->setFillColor(parserCT_Color(color));
    // Only the characters are stored; the path commands in them are not interpreted here. Without
    // the element the path's data is left as constructed.
    if (const pugi::xml_node data = childNamed(node, "AbbreviatedData"))
        path->setAbbreviatedData(StrC::stringToVectorChar(data.child_value()));
    return true;
}

bool Res::readImageObject(CT_Image *image, const pugi::xml_node &node)
{
    readGraphicUnit(image, node);
    // A missing attribute gives 0 for this ID and for the two below.
    image->setResourceID(ST_TID(static_cast<unsigned long long>(node.attribute("ResourceID").as_int())));
    image->setSubstitution(ST_TID(static_cast<unsigned long long>(node.attribute("Substitution").as_int())));
    image->setImageMask(ST_TID(static_cast<unsigned long long>(node.attribute("ImageMask").as_int())));
    readClips(image, node);
    return true;
}

}  // namespace ofd
