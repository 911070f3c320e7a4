#pragma once
// How a path or a glyph outline is stroked and filled: width, caps, joins, miter limit, dashes and fill
// rule, settled from what the object itself says, then what its drawing parameters say, then the format's
// defaults.

#include <functional>
#include <vector>

#include <QColor>
#include <QPen>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

class QPainterPath;

#include "basicStructure/CT_DrawParam.h"
#include "basicStructure/CT_GraphicUnit.h"

namespace ofd {

// The drawing parameters in force for an object: its own first, then those of the layers around it, each
// already completed from its Relative parents.
using DrawParamList = std::vector<CT_DrawParam>;

// What a dash pattern has to cover: the stroked path under the painter's matrix on a device.
struct DashSpan {
    double pixelsPerUnit = 1;  // the matrix's smallest scale: device pixels per millimetre in any direction
    double length = 0;         // of the whole path, millimetres
    double visibleLength = 0;  // of the parts of the path over the device, millimetres

    // The span of a path drawn under the matrix onto a device of that rectangle (pixels), the line
    // reaching reach millimetres to either side of the path. Its curves are stepped one at a time (CurveSteps),
    // never the whole path at once; with `goesOn`, it is told the elements walked kElementsPerPay at a time and
    // the walk ends when it says no.
    static DashSpan of(const QPainterPath &path, const QTransform &matrix, const QRectF &device, double reach,
                       const std::function<bool(int elements)> &goesOn = {});
    static constexpr int kElementsPerPay = 20'000;
};

// How a dashed line is drawn once its pattern has been bounded, so that neither end of the scale (dashes
// far below a pixel, or dashes, gaps and offsets of astronomic length) reaches the painter's dasher.
struct DashChoice {
    enum class Kind { Solid, Dashed, Nothing };
    Kind kind = Kind::Solid;
    std::vector<double> pattern;  // Dashed: millimetres, on and off in turn, an even count
    double offset = 0;            // Dashed: millimetres into the pattern where the path starts, below its period

    // A period shorter than this (device pixels) is drawn as a solid line: its dashes would blur into one.
    static constexpr double kMinPeriodPixels = 0.5;

    // The rule, for a pattern and offset in millimetres as the object gives them:
    // - no pattern: solid; a pattern of zeros only: nothing;
    // - an element that is not a finite number, or is negative: solid (logged once);
    // - the offset is taken modulo the period;
    // - when the first dash or gap the path starts in is longer than the path: solid, or nothing for a gap;
    // - dashes and gaps longer than the path are cut to its length (which changes nothing that is drawn);
    // - a period below half a pixel: solid.
    // However many dashes the path holds, they stay dashes: the painter draws a line of many in runs of them.
    static DashChoice bound(const std::vector<double> &pattern, double offset, const DashSpan &span);
};

struct LineStyle {
    static constexpr double kDefaultWidth = 0.353;       // millimetres
    static constexpr double kDefaultMiterLimit = 4.234;  // miter length over line width

    double width = kDefaultWidth;
    GraphicUnit::Cap cap = GraphicUnit::Cap::Butt;
    GraphicUnit::Join join = GraphicUnit::Join::Miter;
    double miterLimit = kDefaultMiterLimit;
    double dashOffset = 0;
    std::vector<double> dashPattern;  // millimetres, on and off in turn; empty: solid; NaN: not a number

    // The object's values where it gives them (a width, limit or offset above 0, a known cap or join, a
    // non-empty pattern), else the first drawing parameter that gives one, else the defaults.
    static LineStyle resolve(const CT_GraphicUnit &unit, const DrawParamList &params);

    // A pen of the colour for a painter whose matrix maps millimetres, with the dashes bounded for the span
    // (DashChoice::bound); Qt::NoPen when the dashes leave nothing to draw. Qt measures dashes in line widths.
    QPen pen(const QColor &color, const DashSpan &span) const;
};

}  // namespace ofd
