// The typed element readers of xmlObject: colours, destinations and action regions.

#include <cmath>
#include <exception>
#include <functional>

#include "CNumeric.h"
#include "NanoLog.h"
#include "StrC.h"
#include "basicStructure/CT_Color.h"
#include "basicStructure/CT_Dest.h"
#include "basicStructure/CT_Region.h"
#include "basicStructure/xmlObject.h"

namespace ofd {
namespace {

// A point attribute ("x y"); 0 0 when absent. Region points are only stored, never drawn, so a point that
// is not a number costs that point (with a warning) rather than the whole part.
ST_Pos readPoint(const pugi::xml_node &node, const char *attribute)
{
    const char *text = node.attribute(attribute).value();
    try {
        return ST_Pos(text, " ");
    } catch (const std::exception &) {
        LOG_WARN << "region point " << attribute << " is not a number: " << text;
        return ST_Pos(0, 0);
    }
}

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
    arc->SweepDirection = node.attribute("SweepDirection").as_bool(false);
    arc->LargeArc = node.attribute("LargeArc").as_bool(false);
    arc->RotationAngle = std::fmod(cnumeric::readDouble(node.attribute("RotationAngle").value()), 360);
    arc->EllipseSize = ST_Array(node.attribute("EllipseSize").value(), " ");
    arc->EndPoint = readPoint(node, "EndPoint");
    return arc;
}

std::any readClose(const pugi::xml_node &)
{
    return std::make_shared<Close>();
}

// One operation for an operator element, or a null operation for an element that names none.
std::any readOperation(const pugi::xml_node &node)
{
    using Reader = std::function<std::any(const pugi::xml_node &)>;
    static const std::pair<const char *, Reader> readers[] = {
        {"Move", readMove},         {"Line", readLine},           {"QuadraticBezier", readQuadraticBezier},
        {"CubicBezier", readCubicBezier}, {"Arc", readArc},       {"Close", readClose},
    };
    for (const auto &[name, reader] : readers) {
        if (StrC::Equal(node.name(), name, true))
            return reader(node);
    }
    return std::nullptr_t();
}

}  // namespace

CT_Color xmlObject::parserCT_Color(const pugi::xml_node &node)
{
    CT_Color color;
    color.setValue(ST_Array(node.attribute("Value").value(), " "));
    color.setIndex(node.attribute("Index").as_int(0));
    color.setColorSpace(ST_TID(node.attribute("ColorSpace").as_ullong(0)));
    color.setAlpha(node.attribute("Alpha").as_int(0));
    return color;
}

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

bool xmlObject::fromAction_Region(const pugi::xml_node &node, CT_Region &region)
{
    // The region element is looked up by its bare name: an "ofd:Region" child is not a region.
    for (pugi::xml_node element = node.child("Region"); element; element = element.next_sibling("Region")) {
        CT_Area area;
        area.setStart(readPoint(element, "Start"));
        for (pugi::xml_node child = element.first_child(); child; child = child.next_sibling()) {
            if (child.type() == pugi::node_element)
                area.addOp(readOperation(child));
        }
        region.addArea(area);
    }
    return true;
}

}  // namespace ofd
