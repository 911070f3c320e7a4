#include "Content/PageObjectReader.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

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
#include "basicStructure/OFDUitls.h"
#include "basicStructure/xmlObject.h"

namespace ofd {

namespace {

// The stop of the reading under way on this thread, if any.
thread_local PageObjectReader::ScopedStop *currentStop = nullptr;

// How many objects are read between two questions to the stop: it may read a clock.
constexpr size_t kObjectsPerQuestion = 256;
// How many bytes of one object's path data are copied between two questions: the data of one path may be
// hundreds of megabytes, seconds of copying on a busy machine.
constexpr size_t kDataBytesPerQuestion = size_t(2) << 20;
// How many bytes of one number list are read between two questions: making its tokens is slower than a copy.
constexpr size_t kListBytesPerQuestion = size_t(1) << 20;

// Element names looked up for every object, made once.
const element::Name kFillColor("FillColor");
const element::Name kStrokeColor("StrokeColor");
const element::Name kTextCode("TextCode");
const element::Name kCGTransform("CGTransform");
const element::Name kGlyphs("Glyphs");
const element::Name kClips("Clips");
const element::Name kClip("Clip");
const element::Name kArea("Area");
const element::Name kPath("Path");
const element::Name kAbbreviatedData("AbbreviatedData");

// The attributes the object readers take, found in one pass over an element's attribute list: a text
// object's readers ask for twenty of them, and asking by name walked the list once for each. The first
// attribute of a name counts, as a lookup by name finds it.
class ObjectAttributes {
public:
    enum Name {
        ID, Boundary, LineWidth, Cap, Join, MiterLimit, DashOffset, DashPattern, Alpha, CTM, DrawParam,
        Font, Size, Stroke, Fill, HScale, ReadDirection, CharDirection, Weight, Italic, Rule, ResourceID,
        Substitution, ImageMask, Count
    };

    explicit ObjectAttributes(const pugi::xml_node &element)
    {
        static constexpr const char *kNames[Count] = {
            "ID", "Boundary", "LineWidth", "Cap", "Join", "MiterLimit", "DashOffset", "DashPattern", "Alpha",
            "CTM", "DrawParam", "Font", "Size", "Stroke", "Fill", "HScale", "ReadDirection", "CharDirection",
            "Weight", "Italic", "Rule", "ResourceID", "Substitution", "ImageMask"};
        for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
             attribute = attribute.next_attribute()) {
            const char *name = attribute.name();
            for (int i = 0; i < Count; ++i) {
                if (kNames[i][0] == name[0] && std::strcmp(kNames[i], name) == 0) {
                    if (!found[i])
                        found[i] = attribute;
                    break;
                }
            }
        }
    }

    // The attribute, or a null one (whose value is "") when the element does not have it.
    pugi::xml_attribute operator[](Name name) const { return found[name]; }

private:
    pugi::xml_attribute found[Count];
};

using Attr = ObjectAttributes;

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
    if (const pugi::xml_node fill = element.child(kFillColor.c_str()))
        object->setFillColor(readColor(fill));
    if (const pugi::xml_node stroke = element.child(kStrokeColor.c_str()))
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

// A text code. transformGlyphs is how many glyphs the object's glyph transforms list at most: a code steps
// once for each of its characters or each glyph standing for them, so its DeltaX and DeltaY are read only
// as far as those steps go.
TextCode readTextCode(const pugi::xml_node &element, size_t transformGlyphs)
{
    TextCode code;
    // One pass over the code's attributes; the first of a name counts.
    pugi::xml_attribute x, y, deltaX, deltaY;
    for (pugi::xml_attribute attribute = element.first_attribute(); attribute;
         attribute = attribute.next_attribute()) {
        const char *name = attribute.name();
        pugi::xml_attribute *slot = std::strcmp(name, "X") == 0        ? &x
                                    : std::strcmp(name, "Y") == 0      ? &y
                                    : std::strcmp(name, "DeltaX") == 0 ? &deltaX
                                    : std::strcmp(name, "DeltaY") == 0 ? &deltaY
                                                                       : nullptr;
        if (slot && !*slot)
            *slot = attribute;
    }
    // Only coordinates that are written are set: a code without X continues the previous code's line.
    if (x)
        code.setX(cnumeric::readDouble(x.value()));
    if (y)
        code.setY(cnumeric::readDouble(y.value()));
    code.setContent(withoutFormatting(element.text().get()));
    // A character is at least a byte.
    const size_t steps = code.getContent().size() + transformGlyphs;
    code.setDeltaX(PageObjectReader::readDeltas(deltaX.value(), steps));
    code.setDeltaY(PageObjectReader::readDeltas(deltaY.value(), steps));
    return code;
}

CT_CGTransform readCGTransform(const pugi::xml_node &element)
{
    CT_CGTransform transform;
    transform.setCodePosition(element.attribute("CodePosition").as_int(0));
    transform.setCodeCount(element.attribute("CodeCount").as_int(0));
    transform.setGlyphCount(element.attribute("GlyphCount").as_int(0));
    // Only the first GlyphCount glyphs are drawn.
    size_t glyphs = 0;
    const size_t glyphCount = static_cast<size_t>(std::max(0, transform.getGlyphCount()));
    transform.setGlyphs(
        PageObjectReader::readNumberList(element.child(kGlyphs.c_str()).child_value(),
                                         [&glyphs, glyphCount](std::string_view) { return ++glyphs >= glyphCount; }));
    return transform;
}

// The attributes every page object shares, and its clips.
void readCommonAttributes(CT_GraphicUnit *unit, const pugi::xml_node &element, const ObjectAttributes &attributes)
{
    unit->setObjID(ST_TID(attributes[Attr::ID].as_uint(0)));
    unit->setBoundary(ST_Box(attributes[Attr::Boundary].value(), " "));
    // Line attributes the object leaves out stay unset (0, unknown, empty): its drawing parameter or the
    // defaults then decide them when drawing.
    unit->setLineWidth(cnumeric::readDouble(attributes[Attr::LineWidth].value()));
    unit->setCap(GraphicUnit::GetGraphicLabelToCap(attributes[Attr::Cap].value()));
    unit->setJoin(GraphicUnit::GetGraphicUnitLabelToJoin(attributes[Attr::Join].value()));
    unit->setMiterLimit(cnumeric::readDouble(attributes[Attr::MiterLimit].value()));
    unit->setDashOffset(cnumeric::readDouble(attributes[Attr::DashOffset].value()));
    unit->setDashPattern(PageObjectReader::readNumberList(attributes[Attr::DashPattern].value()));
    // Without Alpha an object is opaque (255); 0 is fully transparent.
    if (const pugi::xml_attribute alpha = attributes[Attr::Alpha])
        unit->setAlpha(alpha.as_int(255));
    unit->setCTM(PageObjectReader::readNumberList(attributes[Attr::CTM].value()));
    unit->setDrawParam(ST_TID(static_cast<unsigned long long>(attributes[Attr::DrawParam].as_int(0))));
    PageObjectReader::readClips(unit, element);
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

PageObjectReader::ScopedStop::ScopedStop(std::function<bool()> stop) : stop(std::move(stop)), outer(currentStop)
{
    currentStop = this;
}

PageObjectReader::ScopedStop::~ScopedStop()
{
    currentStop = outer;
}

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
    // A block of many objects would otherwise copy its list at every doubling.
    size_t children = 0;
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling())
        children += child.type() == pugi::node_element;
    block->reserveObjects(children);
    for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
        if (ScopedStop *stop = currentStop) {
            if (!stop->ended && ++stop->objects % kObjectsPerQuestion == 0 && stop->stop())
                stop->ended = true;
            if (stop->ended)
                break;
        }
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
    readCommonAttributes(unit, element, ObjectAttributes(element));
    return true;
}

bool PageObjectReader::readClips(CT_GraphicUnit *unit, const pugi::xml_node &element)
{
    const pugi::xml_node clips = element.child(kClips.c_str());
    // TransFlag may stand on the list of clips, on a clip or on an area; the nearest one counts.
    const bool clipsTransFlag = clips.attribute("TransFlag").as_bool(false);
    for (pugi::xml_node clip = clips.child(kClip.c_str()); clip; clip = clip.next_sibling(kClip.c_str())) {
        CT_Clip read;
        const bool clipTransFlag = clip.attribute("TransFlag").as_bool(clipsTransFlag);
        for (pugi::xml_node area = clip.child(kArea.c_str()); area; area = area.next_sibling(kArea.c_str())) {
            const pugi::xml_node outline = area.child(kPath.c_str());
            if (!outline)
                continue;  // areas given by text are not read
            // Only what the clip's outline needs: a clip path's own clips are not read.
            auto path = std::make_shared<CT_Path>();
            path->setBoundary(ST_Box(outline.attribute("Boundary").value(), " "));
            path->setCTM(readNumberList(outline.attribute("CTM").value()));
            path->setRule(ruleOfLabel(outline.attribute("Rule").value()));
            path->setAbbreviatedData(readPathData(outline));
            read.addArea(Area{reference(area, "DrawParam"),
                              readNumberList(area.attribute("CTM").value()), path,
                              area.attribute("TransFlag").as_bool(clipTransFlag)});
        }
        if (!read.getAreas().empty())
            unit->setClips(read);
    }
    return true;
}

bool PageObjectReader::readTextObject(CT_Text *text, const pugi::xml_node &element)
{
    const ObjectAttributes attributes(element);
    readCommonAttributes(text, element, attributes);
    text->setFont(ST_TID(attributes[Attr::Font].as_uint(0)));
    text->setSize(cnumeric::readDouble(attributes[Attr::Size].value()));
    // Text is filled and not stroked unless the object says otherwise.
    text->setStroke(attributes[Attr::Stroke].as_bool(false));
    text->setFill(attributes[Attr::Fill].as_bool(true));
    text->setHScale(cnumeric::readDouble(attributes[Attr::HScale].value()));
    text->setReadDirection(static_cast<Direction>(attributes[Attr::ReadDirection].as_int(0)));
    text->setCharDirection(static_cast<Direction>(attributes[Attr::CharDirection].as_int(0)));
    text->setWeight(attributes[Attr::Weight].as_int(0));
    text->setItalic(attributes[Attr::Italic].as_bool(false));

    // Every glyph transform, in order: each covers its own stretch of characters.
    size_t transformGlyphs = 0;
    for (pugi::xml_node transform = element.child(kCGTransform.c_str()); transform;
         transform = transform.next_sibling(kCGTransform.c_str())) {
        text->addCGTransform(readCGTransform(transform));
        transformGlyphs += static_cast<size_t>(std::max(0, text->getCGTransforms().back().getGlyphCount()));
    }

    for (pugi::xml_node code = element.child(kTextCode.c_str()); code; code = code.next_sibling(kTextCode.c_str()))
        text->addTextCode(readTextCode(code, transformGlyphs));

    readColors(element, text);
    return true;
}

bool PageObjectReader::readPathObject(CT_Path *path, const pugi::xml_node &element)
{
    const ObjectAttributes attributes(element);
    readCommonAttributes(path, element, attributes);
    // A path is stroked and not filled unless the object says otherwise.
    path->setStroke(attributes[Attr::Stroke].as_bool(true));
    path->setFill(attributes[Attr::Fill].as_bool(false));
    path->setRule(ruleOfLabel(attributes[Attr::Rule].value()));

    readColors(element, path);

    path->setAbbreviatedData(readPathData(element));
    return true;
}

std::vector<char> PageObjectReader::readPathData(const pugi::xml_node &element)
{
    const char *text = element.child(kAbbreviatedData.c_str()).text().get();
    const size_t size = std::strlen(text);
    std::vector<char> data;
    data.reserve(size);
    for (size_t at = 0; at < size; at += kDataBytesPerQuestion) {
        if (at > 0 && stopNow())
            return {};
        data.insert(data.end(), text + at, text + at + std::min(kDataBytesPerQuestion, size - at));
    }
    return data;
}

ST_Array PageObjectReader::readNumberList(std::string_view text, const std::function<bool(std::string_view)> &enough)
{
    if (text.size() <= kListBytesPerQuestion)
        return ST_Array::fromBlankSeparated(text);
    ST_Array list;
    for (size_t at = 0; at < text.size();) {
        if (at > 0 && stopNow())
            return {};
        // Pieces end at a blank, so that no token is cut.
        const size_t end = std::min(text.find(' ', at + kListBytesPerQuestion), text.size());
        std::string_view piece = text.substr(at, end - at);
        bool ended = false;
        if (enough) {
            for (size_t start = piece.find_first_not_of(' '); start != std::string_view::npos && !ended;) {
                const size_t tokenEnd = std::min(piece.find(' ', start), piece.size());
                if (enough(piece.substr(start, tokenEnd - start))) {
                    piece = piece.substr(0, tokenEnd);
                    ended = true;
                }
                start = piece.find_first_not_of(' ', tokenEnd);
            }
        }
        list.appendBlankSeparated(piece);
        if (ended)
            break;
        at = end;
    }
    return list;
}

ST_Array PageObjectReader::readDeltas(std::string_view text, size_t steps)
{
    OFDUitls::DeltaCount count(steps);
    return readNumberList(text, [&count](std::string_view token) { return count.take(token); });
}

bool PageObjectReader::stopNow()
{
    ScopedStop *stop = currentStop;
    if (stop == nullptr)
        return false;
    if (!stop->ended && stop->stop())
        stop->ended = true;
    return stop->ended;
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
