#pragma once
// Turns abbreviated path data ("M 10 10 L 20 10 A 5 5 0 0 1 30 10 C") into a QPainterPath in the path's own
// coordinates. Elliptical arcs are converted to cubic curves from their end-point form (radii, rotation,
// large-arc and sweep flags, end point), the form SVG also uses.

#include <cstddef>
#include <functional>
#include <string_view>

#include <QPainterPath>

namespace ofd {

class OutlineBuilder {
public:
    // The outline of the path text; starts with a move to (0, 0). Unknown operators are skipped.
    static QPainterPath build(std::string_view abbreviatedData);
    // The same, telling `more` of every kOperationsPerReport operations read, as they are read; when it answers
    // false the reading stops there and the outline built so far is returned.
    static constexpr std::size_t kOperationsPerReport = 1024;
    static QPainterPath build(std::string_view abbreviatedData, const std::function<bool(std::size_t)> &more);
    // The most elements room is made for before reading.
    static constexpr std::size_t kMostReservedElements = std::size_t(1) << 24;

    // Appends the arc from the path's current point to (x, y) as cubic curves. Radii of 0 draw a line; radii
    // too small to reach the end point grow until they do; an end point equal to the current point draws
    // nothing.
    static void appendArc(QPainterPath &path, double rx, double ry, double rotationDegrees, bool largeArc,
                          bool sweep, double x, double y);
};

}  // namespace ofd
