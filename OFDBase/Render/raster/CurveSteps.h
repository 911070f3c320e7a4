#pragma once
// A cubic Bézier curve flattened into pieces of equal steps of its parameter, as many as keep the chords within
// a flatness of the curve: a cubic's chords of n steps stray at most 3/4 of its control polygon's largest second
// difference over n^2 (the bound FreeType and MuPDF step curves by). The one flattening of the line road: the
// outline offsets these points, the dasher measures its dashes along them, and a dashed line's span sums them.

#include <algorithm>
#include <cmath>

#include <QPointF>

namespace ofd {

class CurveSteps {
public:
    // The most pieces a curve is flattened into: enough for a curve some hundred thousand pixels across.
    static constexpr int kMostPieces = 1024;

    // From p0 through the control points c1 and c2 to `end`, to within `flatness` (in the points' own units).
    CurveSteps(const QPointF &p0, const QPointF &c1, const QPointF &c2, const QPointF &end, double flatness)
        : p0(p0), a(3 * (c1 - p0)), b(3 * (c2 - c1) - a), c(end - p0 - a - b), last(end)
    {
        const QPointF bend1 = p0 - 2 * c1 + c2, bend2 = c1 - 2 * c2 + end;
        const double bend = std::sqrt(std::max(dot(bend1, bend1), dot(bend2, bend2)));
        const double steps = std::ceil(std::sqrt(0.75 * bend / flatness));
        pieces = steps > 1 ? int(std::min(steps, double(kMostPieces))) : 1;
    }
    int count() const { return pieces; }
    // The end of the k-th piece (1..count()): the last is the curve's end exactly.
    QPointF at(int k) const { return k >= pieces ? last : point(double(k) / pieces); }
    // The curve's point at the parameter t (0..1).
    QPointF point(double t) const { return p0 + t * (a + t * (b + t * c)); }  // p0 + a t + b t^2 + c t^3

    // The curve's derivative at the parameter t (0..1).
    QPointF derivative(double t) const { return a + t * (2 * b + 3 * t * c); }
    // The length of the curve along the k-th piece (1..count()) rather than its chord's, under the linear map
    // `measure` of its direction (the identity, or back to the units lengths are wanted in): two points of
    // Gauss-Legendre quadrature, within a millionth of a curve's arc for the pieces the flatness leaves.
    template <typename Measure>
    double arcLength(int k, const Measure &measure) const
    {
        const double half = 0.5 / pieces, middle = (k - 0.5) / pieces, apart = half / std::sqrt(3.0);
        return half * (measure(derivative(middle - apart)) + measure(derivative(middle + apart)));
    }

private:
    static double dot(const QPointF &u, const QPointF &v) { return u.x() * v.x() + u.y() * v.y(); }
    QPointF p0, a, b, c, last;
    int pieces = 1;
};

}  // namespace ofd
