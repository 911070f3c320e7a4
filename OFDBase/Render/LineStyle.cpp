#include "Render/LineStyle.h"

#include <algorithm>
#include <cmath>

namespace ofd {

namespace {

bool positive(double value)
{
    return std::isfinite(value) && value > 0;
}

// The first value `pick` finds among the drawing parameters, or the fallback.
template <typename T, typename Pick>
T fromParams(const DrawParamList &params, T fallback, Pick pick)
{
    for (const CT_DrawParam &param : params) {
        T value;
        if (pick(param, value))
            return value;
    }
    return fallback;
}

std::vector<double> dashesOf(const ST_Array &array)
{
    std::vector<double> dashes;
    if (array.size() == 0)
        return dashes;
    dashes = array.getDoubles();
    return dashes;
}

}  // namespace

LineStyle LineStyle::resolve(const CT_GraphicUnit &unit, const DrawParamList &params)
{
    LineStyle style;
    style.width = positive(unit.getLineWidth())
                      ? unit.getLineWidth()
                      : fromParams(params, kDefaultWidth, [](const CT_DrawParam &p, double &out) {
                            out = p.getLineWidth();
                            return p.givesLineWidth();
                        });
    style.cap = unit.getCap() != GraphicUnit::Cap::Unknown
                    ? unit.getCap()
                    : fromParams(params, GraphicUnit::Cap::Butt, [](const CT_DrawParam &p, GraphicUnit::Cap &out) {
                          out = p.getCap();
                          return out != GraphicUnit::Cap::Unknown;
                      });
    style.join = unit.getJoin() != GraphicUnit::Join::Unknown
                     ? unit.getJoin()
                     : fromParams(params, GraphicUnit::Join::Miter,
                                  [](const CT_DrawParam &p, GraphicUnit::Join &out) {
                                      out = p.getJoin();
                                      return out != GraphicUnit::Join::Unknown;
                                  });
    style.miterLimit = positive(unit.getMiterLimit())
                           ? unit.getMiterLimit()
                           : fromParams(params, kDefaultMiterLimit, [](const CT_DrawParam &p, double &out) {
                                 out = p.getMiterLimit();
                                 return p.givesMiterLimit();
                             });
    style.dashOffset = unit.getDashOffset() != 0 ? unit.getDashOffset()
                                                 : fromParams(params, 0.0, [](const CT_DrawParam &p, double &out) {
                                                       out = p.getDashOffset();
                                                       return out != 0;
                                                   });
    style.dashPattern = unit.getDashPattern().size() > 0
                            ? dashesOf(unit.getDashPattern())
                            : fromParams(params, std::vector<double>(),
                                         [](const CT_DrawParam &p, std::vector<double> &out) {
                                             out = dashesOf(p.getDashPattern());
                                             return !out.empty();
                                         });
    return style;
}

QPen LineStyle::pen(const QColor &color) const
{
    QPen pen(color);
    pen.setWidthF(width);
    switch (cap) {
    case GraphicUnit::Cap::Round:
        pen.setCapStyle(Qt::RoundCap);
        break;
    case GraphicUnit::Cap::Square:
        pen.setCapStyle(Qt::SquareCap);
        break;
    default:
        pen.setCapStyle(Qt::FlatCap);
        break;
    }
    switch (join) {
    case GraphicUnit::Join::Round:
        pen.setJoinStyle(Qt::RoundJoin);
        break;
    case GraphicUnit::Join::Bevel:
        pen.setJoinStyle(Qt::BevelJoin);
        break;
    default:
        // A corner whose miter passes the limit is bevelled, as the format draws it.
        pen.setJoinStyle(Qt::SvgMiterJoin);
        break;
    }
    pen.setMiterLimit(miterLimit);

    // A pattern with a negative, non-finite or all-zero length draws solid, as a broken pattern should.
    const bool usable = !dashPattern.empty() &&
                        std::all_of(dashPattern.begin(), dashPattern.end(),
                                    [](double d) { return std::isfinite(d) && d >= 0; }) &&
                        std::any_of(dashPattern.begin(), dashPattern.end(), [](double d) { return d > 0; });
    if (usable && width > 0) {
        QVector<qreal> dashes;
        // An odd count repeats once more so that on and off alternate through the repeat.
        const int rounds = dashPattern.size() % 2 ? 2 : 1;
        for (int round = 0; round < rounds; ++round)
            for (double d : dashPattern)
                dashes.push_back(d / width);
        pen.setDashPattern(dashes);
        if (std::isfinite(dashOffset))
            pen.setDashOffset(dashOffset / width);
    } else {
        pen.setStyle(Qt::SolidLine);
    }
    return pen;
}

}  // namespace ofd
