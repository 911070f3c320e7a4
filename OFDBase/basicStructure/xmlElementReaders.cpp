// The typed element readers of xmlObject: colours, destinations and action regions.

#include <climits>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <functional>

#include "CNumeric.h"
#include "NanoLog.h"
#include "StrC.h"
#include "basicStructure/CT_Color.h"
#include "basicStructure/CT_Dest.h"
#include "basicStructure/CT_Region.h"
#include "basicStructure/CT_Shading.h"
#include "basicStructure/xmlObject.h"

namespace ofd {
namespace {

// A point attribute ("x y"); 0 0 when absent. Region points are only stored, never drawn, so a point that
// is not a number costs that point (with a warning) rather than the whole part.
ST_Pos readPoint(const pugi::xml_node &node, const char *attribute)
{
    // A missing attribute gives an empty string here, not null, so the text can go to both ST_Pos
    // and the log as it is.
    const char *text = node.attribute(attribute).value();
    try {
        return ST_Pos(text, " ");
    } catch (const std::exception &) {
        LOG_WARN << "region point " << attribute << " is not a number: " << text;
        return ST_Pos(0, 0);
    }
}

// Each reader of an operation returns a std::any holding a shared_ptr to its own concrete type,
// here std::shared_ptr<Move>. std::any_cast matches the exact type, so code taking the operation
// out must ask for that one.
std::any readMove(const pugi::xml_node &node)
{
    auto move = std::make_shared<Move>();
    move->Point1 = readPoint(node, "Point1");
    return move;
}

std::any readLine(const pugi::xml_node &node)
{
    auto line = std::make_shared<Line>();
    line->Point1 = readPoint(node, "Point1");
    return line;
}

std::any readQuadraticBezier(const pugi::xml_node &node)
{
    auto curve = std::make_shared<QuadraticBezier>();
    curve->Point1 = readPoint(node, "Point1");
    curve->Point2 = readPoint(node, "Point2");
    return curve;
}

std::any readCubicBezier(const pugi::xml_node &node)
{
    auto curve = std::make_shared<CubicBezier>();
    curve->Point1 = readPoint(node, "Point1");
    curve->Point2 = readPoint(node, "Point2");
    curve->Point3 = readPoint(node, "Point3");
    return curve;
}

std::any readArc(const pugi::xml_node &node)
{
    auto arc = std::make_shared<Arc>();
    // as_bool judges by the first character alone: 1, t, T, y and Y are true and other text is
    // false. The default serves when the attribute is missing.
    arc->SweepDirection = node.attribute("SweepDirection").as_bool(false);
    arc->LargeArc = node.attribute("LargeArc").as_bool(false);
    // fmod keeps the sign of the angle, so the result lies strictly between -360 and 360: 450
    // becomes 90, and -450 becomes -90, not 270.
    arc->RotationAngle = std::fmod(cnumeric::readDouble(node.attribute("RotationAngle").value()), 360);
    arc->EllipseSize = ST_Array(node.attribute("EllipseSize").value(), " ");
    arc->EndPoint = readPoint(node, "EndPoint");
    return arc;
}

// The node is unused, but the parameter stays so that the function fits the Reader signature of
// the table in readOperation.
std::any readClose(const pugi::xml_node &)
{
    return std::make_shared<Close>();
}

// One operation for an operator element, or a null operation for an element that names none.
std::any readOperation(const pugi::xml_node &node)
{
    using Reader = std::function<std::any(const pugi::xml_node &)>;
    // Built once, on the first call, and shared by later ones. A further operator needs an entry
    // here and a reader with the same signature.
    static const std::pair<const char *, Reader> readers[] = {
        {"Move", readMove},         {"Line", readLine},           {"QuadraticBezier", readQuadraticBezier},
        {"CubicBezier", readCubicBezier}, {"Arc", readArc},       {"Close", readClose},
    };
    for (const auto &[name, reader] : readers) {
        if (StrC::Equal(node.name(), name, true))
            return reader(node);
    }
    // The any holds a value of type std::nullptr_t, so has_value() is true for it too. A null
    // operation is told apart by its type.
    return std::nullptr_t();
}

}  // namespace

namespace {

// With fewer than two numbers x and y keep what the caller had in them, so the shading's own
// defaults stand. Numbers past the second are ignored: "10 20 30" gives 10 and 20.
void readPointPair(const pugi::xml_node &node, const char *name, double &x, double &y)
{
    const std::vector<double> values = ST_Array(node.attribute(name).value(), " ").getDoubles();
    if (values.size() >= 2) {
        x = values[0];
        y = values[1];
    }
}

// Fills what axial and radial shadings have in common. readCluster calls it for both and then adds
// the radii, eccentricity and angle of a radial one itself.
void readShading(const pugi::xml_node &node, CT_Shading &shading)
{
    const std::string mapType = node.attribute("MapType").value();
    // The match is exact, case included; a missing or unknown MapType falls to Direct.
    shading.mapType = mapType == "Repeat"    ? CT_Shading::MapType::Repeat
                      : mapType == "Reflect" ? CT_Shading::MapType::Reflect
                                             : CT_Shading::MapType::Direct;
    shading.mapUnit = cnumeric::readDouble(node.attribute("MapUnit").value());
    // Extend works as two flags: 1 extends the start, 2 the end, 3 both. Other values, such as 0
    // or 4, extend neither.
    const int extend = node.attribute("Extend").as_int(0);
    shading.extendStart = extend == 1 || extend == 3;
    shading.extendEnd = extend == 2 || extend == 3;
    readPointPair(node, "StartPoint", shading.startX, shading.startY);
    readPointPair(node, "EndPoint", shading.endX, shading.endY);
    const element::Name segmentName("Segment"), colorName("Color");
    for (pugi::xml_node segment = node.child(segmentName.c_str()); segment;
         segment = segment.next_sibling(segmentName.c_str())) {
        ShadingSegment read;
        // Set only when the attribute is there, so a segment without Position keeps the default of
        // ShadingSegment instead of a parsed empty text.
        if (const pugi::xml_attribute position = segment.attribute("Position"))
            read.position = cnumeric::readDouble(position.value());
        // This closes a recursion: parserCT_Color calls readCluster, which may come back here for
        // a shading inside the segment's colour.
        if (const pugi::xml_node color = segment.child(colorName.c_str()))
            read.color = xmlObject::parserCT_Color(color);
        shading.segments.push_back(read);
    }
}

// The shading or pattern a colour element holds, if any. A pattern's cell content is page content, which
// the page reader adds.
std::shared_ptr<ColorClusterType> readCluster(const pugi::xml_node &node)
{
    // The kinds are tried in a fixed order and the first found wins: a colour holding both an
    // axial shading and a pattern gives the axial shading, wherever each stands in the element.
    if (const pugi::xml_node axial = node.child(element::Name("AxialShd").c_str())) {
        auto shading = std::make_shared<CT_AxialShd>();
        readShading(axial, *shading);
        return shading;
    }
    if (const pugi::xml_node radial = node.child(element::Name("RadialShd").c_str())) {
        auto shading = std::make_shared<CT_RadialShd>();
        readShading(radial, *shading);
        shading->startRadius = cnumeric::readDouble(radial.attribute("StartRadius").value());
        shading->endRadius = cnumeric::readDouble(radial.attribute("EndRadius").value());
        shading->eccentricity = cnumeric::readDouble(radial.attribute("Eccentricity").value());
        shading->angle = cnumeric::readDouble(radial.attribute("Angle").value());
        return shading;
    }
    if (const pugi::xml_node tiled = node.child(element::Name("Pattern").c_str())) {
        auto pattern = std::make_shared<CT_Pattern>();
        pattern->width = cnumeric::readDouble(tiled.attribute("Width").value());
        pattern->height = cnumeric::readDouble(tiled.attribute("Height").value());
        pattern->xStep = cnumeric::readDouble(tiled.attribute("XStep").value());
        pattern->yStep = cnumeric::readDouble(tiled.attribute("YStep").value());
        const std::string reflect = tiled.attribute("ReflectMethod").value();
        pattern->reflect = reflect == "Row"            ? CT_Pattern::Reflect::Row
                           : reflect == "Column"       ? CT_Pattern::Reflect::Column
                           : reflect == "RowAndColumn" ? CT_Pattern::Reflect::RowAndColumn
                                                       : CT_Pattern::Reflect::Normal;
        // Wrapped in a std::string because value() is a char pointer, and == on two of those would
        // compare addresses. Text other than "Page", or none, gives false.
        pattern->relativeToPage = std::string(tiled.attribute("RelativeTo").value()) == "Page";
        pattern->ctm = ST_Array(tiled.attribute("CTM").value(), " ");
        return pattern;
    }
    // Gouraud and lattice shadings are not drawn; they still mark the colour as not a plain one.
    for (const char *other : {"GouraudShd", "LaGouraudShd"}) {
        // A bare base object is enough: it is not null, yet it is none of the concrete kinds
        // above.
        if (node.child(element::Name(other).c_str()))
            return std::make_shared<ColorClusterType>();
    }
    // Null marks a plain colour, which has only its value or palette index.
    return nullptr;
}

}  // namespace

CT_Color xmlObject::parserCT_Color(const pugi::xml_node &node)
{
    CT_Color color;
    color.setValue(ST_Array(node.attribute("Value").value(), " "));
    // -1 when no palette index is given: palettes count from 0.
    const char *index = node.attribute("Index").value();
    char *end = nullptr;
    const long parsed = std::strtol(index, &end, 10);
    // The whole text must be one number that fits an int, so the cast below keeps its value: "12"
    // gives 12, while "", "12a" and "12 " give -1.
    const bool number = end != index && *end == '\0' && parsed >= INT_MIN && parsed <= INT_MAX;
    color.setIndex(number ? int(parsed) : -1);
    color.setColorSpace(ST_TID(node.attribute("ColorSpace").as_ullong(0)));
    // Without Alpha a colour is opaque (255).
    color.setAlpha(node.attribute("Alpha").as_int(255));
    color.setColor(readCluster(node));
    return color;
}

// Returns true whatever the node holds; a missing PageID becomes 0 rather than a failure.
bool xmlObject::getDest(const pugi::xml_node &node, CT_Dest &dest)
{
    dest.setPageID(ST_TID(node.attribute("PageID").as_uint(0)));
    dest.setLeft(cnumeric::readDouble(node.attribute("Left").value()));
    dest.setTop(cnumeric::readDouble(node.attribute("Top").value()));
    dest.setRight(cnumeric::readDouble(node.attribute("Right").value()));
    dest.setBottom(cnumeric::readDouble(node.attribute("Bottom").value()));
    dest.setZoom(cnumeric::readDouble(node.attribute("Zoom").value()));
    return true;
}

// Areas are added to those the region already has, in document order, one for each Region child.
bool xmlObject::fromAction_Region(const pugi::xml_node &node, CT_Region &region)
{
    // The region element is looked up by its bare name: an "ofd:Region" child is not a region.
    for (pugi::xml_node element = node.child("Region"); element; element = element.next_sibling("Region")) {
        // A fresh area for each element, so operations of one never carry over into the next.
        CT_Area area;
        area.setStart(readPoint(element, "Start"));
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            // Text and comments between the operators are skipped. An element of unknown name
            // still adds an entry, the null operation of readOperation.
            if (child.type() == pugi::node_element)
                area.addOp(readOperation(child));
        }
        region.addArea(area);
    }
    return true;
}

}  // namespace ofd
