#include "Document/PageObjectReader.h"

#include <algorithm>
#include <exception>
#include <string>

#include "CNumeric.h"
#include "NanoLog.h"
#include "StrC.h"
#include "basicStructure/CT_Clip.h"
#include "basicStructure/CT_Composite.h"
#include "basicStructure/CT_Image.h"
#include "basicStructure/CT_PageBlock.h"
#include "basicStructure/CT_Path.h"
#include "basicStructure/CT_Shading.h"
#include "basicStructure/CT_Text.h"
#include "basicStructure/xmlObject.h"

namespace ofd {

namespace {

bool named(const pugi::xml_node &node, const char *name)
{
    return StrC::Equal(node.name(), name, true);
}

// A resource reference written as a signed number.
ST_TID reference(const pugi::xml_node &element, const char *attribute)
{
    return ST_TID(static_cast<unsigned long long>(element.attribute(attribute).as_int(0)));
}

// A colour element, with the page content of its pattern's cell when it holds a tiling pattern.
// Patterns inside pattern cells count as nesting, so a crafted part cannot exhaust the stack through them.
CT_Color readColor(const pugi::xml_node &node)
{
    static thread_local int nesting = 0;
    CT_Color color = xmlObject::parserCT_Color(node);
    if (auto pattern = std::dynamic_pointer_cast<CT_Pattern>(color.getColor())) {
        const pugi::xml_node cell =
            node.child(element::Name("Pattern").c_str()).child(element::Name("CellContent").c_str());
        pattern->cellContent = std::make_shared<CT_PageBlock>();
        if (nesting < PageObjectReader::kMaxBlockDepth) {
            ++nesting;
            PageObjectReader::readPageBlock(pattern->cellContent.get(), cell, nesting);
            --nesting;
        }
    }
    return color;
}

// The fill and stroke colour children of a text or path object; a missing child leaves its colour alone.
template <typename Object>
void readColors(const pugi::xml_node &element, Object *object)
{
    if (const pugi::xml_node fill = element.child(element::Name("FillColor").c_str()))
        object->setFillColor(readColor(fill));
    if (const pugi::xml_node stroke = element.child(element::Name("StrokeColor").c_str()))
        object->setStrokeColor(readColor(stroke));
}

// A pretty-printed part puts a line break and indentation around a code's characters: leading or trailing
// white space that holds a line break is that formatting and goes; other white space (a code that is only
// a space, say) is text and stays.
std::string withoutFormatting(std::string text)
{
    const auto isSpace = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    const auto isBreak = [](char c) { return c == '\n' || c == '\r'; };
    std::size_t lead = 0;
    while (lead < text.size() && isSpace(text[lead]))
        ++lead;
    if (std::any_of(text.begin(), text.begin() + std::ptrdiff_t(lead), isBreak))
        text.erase(0, lead);
    std::size_t trail = text.size();
    while (trail > 0 && isSpace(text[trail - 1]))
        --trail;
    if (std::any_of(text.begin() + std::ptrdiff_t(trail), text.end(), isBreak))
        text.erase(trail);
    return text;
}

TextCode readTextCode(const pugi::xml_node &element)
{
    TextCode code;
    // Only coordinates that are written are set: a code without X continues the previous code's line.
    if (const pugi::xml_attribute x = element.attribute("X"))
        code.setX(cnumeric::readDouble(x.value()));
    if (const pugi::xml_attribute y = element.attribute("Y"))
        code.setY(cnumeric::readDouble(y.value()));
    code.setDeltaX(ST_Array(element.attribute("DeltaX").value(), " "));
    code.setDeltaY(ST_Array(element.attribute("DeltaY").value(), " "));
    code.setContent(withoutFormatting(element.text().get()));
    return code;
}

CT_CGTransform readCGTransform(const pugi::xml_node &element)
{
    CT_CGTransform transform;
    transform.setCodePosition(element.attribute("CodePosition").as_int(0));
    transform.setCodeCount(element.attribute("CodeCount").as_int(0));
    transform.setGlyphCount(element.attribute("GlyphCount").as_int(0));
    transform.setGlyphs(ST_Array(xmlObject::getEleText(element, "Glyphs"), " "));
    return transform;
}

// Makes the object of type T, lets read fill it and appends it under tag; an object whose reading throws
// is left out.
template <typename T, typename Read>
void appendObject(CT_PageBlock *block, PageBlockType tag, const pugi::xml_node &element, Read read)
{
    try {
        auto object = std::make_shared<T>();
        read(object.get(), element);
        block->addPageBlock(tag, object);
    } catch (const std::exception &error) {
        LOG_WARN << "page object " << element.name() << " ID " << element.attribute("ID").value()
                 << " left out: " << error.what();
    }
}

}  // namespace

std::shared_ptr<Layer> PageObjectReader::readLayer(const pugi::xml_node &element)
{
    auto layer = std::make_shared<Layer>();
    layer->setID(ST_TID(element.attribute("ID").as_ullong(0)));
    layer->setType(static_cast<LayerType>(element.attribute("Type").as_uint(0)));
    layer->setDrawParam(ST_TID(element.attribute("DrawParam").as_uint(0)));
    readPageBlock(layer.get(), element);
    return layer;
}

bool PageObjectReader::readPageBlock(CT_PageBlock *block, const pugi::xml_node &element, int depth)
{
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (named(child, "ofd:TextObject")) {
            appendObject<CT_Text>(block, PageBlockType::Text, child, readTextObject);
        } else if (named(child, "ofd:PathObject")) {
            appendObject<CT_Path>(block, PageBlockType::Path, child, readPathObject);
        } else if (named(child, "ofd:ImageObject")) {
            appendObject<CT_Image>(block, PageBlockType::Image, child, readImageObject);
        } else if (named(child, "ofd:CompositeObject")) {
            appendObject<CT_Composite>(block, PageBlockType::Composite, child, readCompositeObject);
        } else if (named(child, "ofd:PageBlock")) {
            if (depth >= kMaxBlockDepth) {
                LOG_WARN << "page block nested deeper than " << kMaxBlockDepth << " levels skipped";
                continue;
            }
            appendObject<CT_PageBlock>(block, PageBlockType::PageBlock, child,
                                       [depth](CT_PageBlock *nested, const pugi::xml_node &node) {
                                           return readPageBlockObject(nested, node, depth + 1);
                                       });
        }
    }
    return true;
}

bool PageObjectReader::readPageBlockObject(CT_PageBlock *block, const pugi::xml_node &element, int depth)
{
    return readPageBlock(block, element, depth);
}

bool PageObjectReader::readCommObject(CT_GraphicUnit *unit, const pugi::xml_node &element)
{
    unit->setObjID(ST_TID(element.attribute("ID").as_uint(0)));
    unit->setBoundary(ST_Box(element.attribute("Boundary").value(), " "));
    // Line attributes the object leaves out stay unset (0, unknown, empty): its drawing parameter or the
    // defaults then decide them when drawing.
    unit->setLineWidth(cnumeric::readDouble(element.attribute("LineWidth").value()));
    unit->setCap(GraphicUnit::GetGraphicLabelToCap(element.attribute("Cap").value()));
    unit->setJoin(GraphicUnit::GetGraphicUnitLabelToJoin(element.attribute("Join").value()));
    unit->setMiterLimit(cnumeric::readDouble(element.attribute("MiterLimit").value()));
    unit->setDashOffset(cnumeric::readDouble(element.attribute("DashOffset").value()));
    unit->setDashPattern(ST_Array(element.attribute("DashPattern").value(), " "));
    unit->setAlpha(element.attribute("Alpha").as_int(0));
    unit->setCTM(ST_Array(element.attribute("CTM").value(), " "));
    unit->setDrawParam(reference(element, "DrawParam"));
    readClips(unit, element);
    return true;
}

bool PageObjectReader::readClips(CT_GraphicUnit *unit, const pugi::xml_node &element)
{
    const element::Name clipName("Clip"), areaName("Area"), pathName("Path");
    const pugi::xml_node clips = element.child(element::Name("Clips").c_str());
    for (pugi::xml_node clip = clips.child(clipName.c_str()); clip; clip = clip.next_sibling(clipName.c_str())) {
        CT_Clip read;
        for (pugi::xml_node area = clip.child(areaName.c_str()); area; area = area.next_sibling(areaName.c_str())) {
            const pugi::xml_node outline = area.child(pathName.c_str());
            if (!outline)
                continue;  // areas given by text are not read
            // Only what the clip's outline needs: a clip path's own clips are not read.
            auto path = std::make_shared<CT_Path>();
            path->setBoundary(ST_Box(outline.attribute("Boundary").value(), " "));
            path->setCTM(ST_Array(outline.attribute("CTM").value(), " "));
            path->setRule(StrC::Equal(outline.attribute("Rule").value(), "EvenOdd", true) ? Rule::EvenOdd
                                                                                          : Rule::NonZero);
            path->setAbbreviatedData(
                StrC::stringToVectorChar(outline.child(element::Name("AbbreviatedData").c_str()).text().get()));
            read.addArea(Area{reference(area, "DrawParam"), ST_Array(area.attribute("CTM").value(), " "), path});
        }
        if (!read.getAreas().empty())
            unit->setClips(read);
    }
    return true;
}

bool PageObjectReader::readTextObject(CT_Text *text, const pugi::xml_node &element)
{
    readCommObject(text, element);
    text->setFont(ST_TID(element.attribute("Font").as_uint(0)));
    text->setSize(cnumeric::readDouble(element.attribute("Size").value()));
    // Text is filled and not stroked unless the object says otherwise.
    text->setStroke(element.attribute("Stroke").as_bool(false));
    text->setFill(element.attribute("Fill").as_bool(true));
    text->setHScale(cnumeric::readDouble(element.attribute("HScale").value()));
    text->setReadDirection(static_cast<Direction>(element.attribute("ReadDirection").as_int(0)));
    text->setCharDirection(static_cast<Direction>(element.attribute("CharDirection").as_int(0)));
    text->setWeight(element.attribute("Weight").as_int(0));
    text->setItalic(element.attribute("Italic").as_bool(false));

    const element::Name textCode("TextCode");
    for (pugi::xml_node code = element.child(textCode.c_str()); code; code = code.next_sibling(textCode.c_str()))
        text->addTextCode(readTextCode(code));

    readColors(element, text);

    // Every glyph transform, in order: each covers its own stretch of characters.
    const element::Name cgTransform("CGTransform");
    for (pugi::xml_node transform = element.child(cgTransform.c_str()); transform;
         transform = transform.next_sibling(cgTransform.c_str()))
        text->addCGTransform(readCGTransform(transform));
    return true;
}

bool PageObjectReader::readPathObject(CT_Path *path, const pugi::xml_node &element)
{
    readCommObject(path, element);
    // A path is stroked and not filled unless the object says otherwise.
    path->setStroke(element.attribute("Stroke").as_bool(true));
    path->setFill(element.attribute("Fill").as_bool(false));
    const std::string rule = element.attribute("Rule").value();
    if (StrC::Equal(rule, "NonZero", true))
        path->setRule(Rule::NonZero);
    else if (StrC::Equal(rule, "EvenOdd", true))
        path->setRule(Rule::EvenOdd);
    else
        path->setRule(Rule::None);

    readColors(element, path);

    const pugi::xml_node data = element.child(element::Name("AbbreviatedData").c_str());
    if (data)
        path->setAbbreviatedData(StrC::stringToVectorChar(data.text().get()));
    return true;
}

bool PageObjectReader::readImageObject(CT_Image *image, const pugi::xml_node &element)
{
    readCommObject(image, element);
    image->setResourceID(reference(element, "ResourceID"));
    image->setSubstitution(reference(element, "Substitution"));
    image->setImageMask(reference(element, "ImageMask"));
    return true;
}

bool PageObjectReader::readCompositeObject(CT_Composite *composite, const pugi::xml_node &element)
{
    readCommObject(composite, element);
    composite->setResourceID(reference(element, "ResourceID"));
    return true;
}

}  // namespace ofd
