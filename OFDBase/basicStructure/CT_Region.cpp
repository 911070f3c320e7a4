/*
 * Writes path operations as text, an operator letter and then numbers parted by blanks; point()
 * fills both places even for a null position.
 */
#include "basicStructure/CT_Region.h"

#include <cmath>
#include <exception>

#include "StrC.h"

namespace ofd {
namespace {

std::string point(const ST_Pos &pos)
{
    return pos.isNull() ? "0 0" : pos.toString();
}

}  // namespace

std::string Move::toString() const
{
    return "M " + point(Point1);
}

std::string Line::toString() const
{
    return "L " + point(Point1);
}

std::string QuadraticBezier::toString() const
{
    return "Q " + point(Point1) + " " + point(Point2);
}

std::string CubicBezier::toString() const
{
    return "B " + point(Point1) + " " + point(Point2) + " " + point(Point3);
}

std::string Arc::toString() const
{
    std::string text = "A ";
    text += EllipseSize.size() == 0 ? "0 0 " : EllipseSize.toString() + " ";
    try {
        // fmod keeps the sign: 450 gives 90, -450 gives -90. The text grows only after the
        // conversion succeeds, so a throw leaves room for the 0 instead.
        text += StrC::ConvertStringFromDouble(std::fmod(RotationAngle, 360)) + " ";
    } catch (const std::exception &) {
        text += "0 ";
    }
    text += LargeArc ? "1 " : "0 ";
    text += SweepDirection ? "1 " : "0 ";
    return text + point(EndPoint);
}

}  // namespace ofd
