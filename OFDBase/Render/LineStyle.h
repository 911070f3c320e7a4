#pragma once
// How a path or a glyph outline is stroked and filled: width, caps, joins, miter limit, dashes and fill
// rule, settled from what the object itself says, then what its drawing parameters say, then the format's
// defaults.

#include <vector>

#include <QColor>
#include <QPen>

#include "basicStructure/CT_DrawParam.h"
#include "basicStructure/CT_GraphicUnit.h"

namespace ofd {

// The drawing parameters in force for an object: its own first, then those of the layers around it, each
// already completed from its Relative parents.
using DrawParamList = std::vector<CT_DrawParam>;

struct LineStyle {
    static constexpr double kDefaultWidth = 0.353;       // millimetres
    static constexpr double kDefaultMiterLimit = 4.234;  // miter length over line width

    double width = kDefaultWidth;
    GraphicUnit::Cap cap = GraphicUnit::Cap::Butt;
    GraphicUnit::Join join = GraphicUnit::Join::Miter;
    double miterLimit = kDefaultMiterLimit;
    double dashOffset = 0;
    std::vector<double> dashPattern;  // millimetres, on and off in turn; empty: solid

    // The object's values where it gives them (a width, limit or offset above 0, a known cap or join, a
    // non-empty pattern), else the first drawing parameter that gives one, else the defaults.
    static LineStyle resolve(const CT_GraphicUnit &unit, const DrawParamList &params);

    // A pen of the colour for a painter whose matrix maps millimetres: Qt measures dashes in line widths.
    QPen pen(const QColor &color) const;
};

}  // namespace ofd
