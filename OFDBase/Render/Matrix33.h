#pragma once
// Matrix helpers for composing object matrices. QTransform maps row vectors, so "m followed by n" is m * n:
// the object's own steps come first and the page matrix last.

#include <QPointF>
#include <QTransform>

namespace ofd {

class Matrix33 {
public:
    static QTransform base() { return QTransform(); }
    // The affine matrix (m11 a, m12 b, m21 c, m22 d, dx e, dy f).
    static QTransform create(double a, double b, double c, double d, double e, double f)
    {
        return QTransform(a, b, c, d, e, f);
    }
    static QTransform ctm(double a, double b, double c, double d, double e, double f)
    {
        return create(a, b, c, d, e, f);
    }
    static QTransform scale(const QTransform &m, double sx, double sy)
    {
        return m * QTransform::fromScale(sx, sy);
    }
    static QTransform move(const QTransform &m, double dx, double dy)
    {
        return m * QTransform::fromTranslate(dx, dy);
    }
    // m followed by the matrix with m11 (a² - b²) / q, m12 = m21 = 2ab / q, m22 (b² - a²) / q and m33 -1,
    // q = a² + b²; no translation. m itself when q is 0 or not finite.
    static QTransform imageMatrix(const QTransform &m, double a, double b, double unused);
    // The smallest x and the smallest y of the unit square's corners mapped by m.
    static QPointF leftTop(const QTransform &m);
    static QPointF pointTransform(const QTransform &m, double x, double y) { return m.map(QPointF(x, y)); }
};

}  // namespace ofd
