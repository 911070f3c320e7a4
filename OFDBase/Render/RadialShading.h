#pragma once
// A radial shading drawn as what it is: the family of circles whose centre and radius run from the start
// circle (t = 0) to the end circle (t = 1), later circles drawn over earlier ones, continued before the start
// and after the end where it extends, while the radius stays at least 0. A point takes the colour of the
// last circle through it; beyond 0 and 1 the colours of the ends hold. The painted area is the union of the
// circles: the hull of the two, or the larger one where one holds the other.
//
// Qt's two-circle gradient gives a point the last circle of the whole unbounded family through it, if that
// circle's radius is not below 0. Where one circle holds the other a point lies on one circle at most, and
// the gradient with the ends cut away where they do not extend is the shading. Where the circles lie apart a
// point lies on two circles: the gradient run backwards gives the earlier one, and each is laid where its
// circle lies within the drawn range. Where the circles touch from inside the gradient's equation loses a
// root, and each pixel is worked out here.

#include <QColor>
#include <QGradientStops>
#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRect>
#include <QTransform>
#include <QVector>

#include <vector>

namespace ofd {

class CT_RadialShd;
class QTRender;

class RadialShading {
public:
    // Negative radii count as 0.
    RadialShading(const CT_RadialShd &shading, const QGradientStops &stops);

    // The part of the device rectangle the circles can reach, in whole pixels: all of it when the circles
    // grow without end.
    QRect reach(const QRect &within, const QTransform &objectToDevice) const;

    // The shading over the device pixels, premultiplied, transparent where no circle passes; pixels on an
    // edge (of the area or between colours) are sampled 16 times to smooth it.
    QImage draw(const QRect &pixels, const QTransform &deviceToObject) const;

    // Fills the area (device pixels) with the shading given in the object's space; the painter is left with
    // the object's matrix.
    void fill(QTRender &painter, const QPainterPath &area, const QTransform &objectToDevice) const;

private:
    // Draws into the top rows of an image at least as large, with a buffer for the places along the colours.
    void drawInto(const QRect &pixels, const QTransform &deviceToObject, QImage &image,
                  std::vector<quint16> &places) const;
    // The t of the last circle through the point at the offset from the start circle's centre; false when no
    // circle within the drawn range passes through it.
    bool lastCircle(double dx, double dy, double &t) const;
    // Fills the device area with Qt's two-circle gradient from the start circle to the end circle, or from the
    // end back to the start: each point takes the last circle of the whole family through it whose radius is
    // not below 0, the colours of the ends beyond them.
    void fillGradient(QTRender &painter, const QPainterPath &painted, const QTransform &objectToDevice,
                      bool backwards) const;
    // The circle of t in device pixels (of radius |r| where r is below 0).
    QPainterPath circle(double t, const QTransform &objectToDevice) const;
    // Fills with the gradient, where one circle holds the other.
    void fillNested(QTRender &painter, const QPainterPath &area, const QTransform &objectToDevice) const;
    // Fills with the gradient both ways, where the circles lie apart.
    void fillApart(QTRender &painter, const QPainterPath &area, const QTransform &objectToDevice,
                   const QTransform &deviceToObject) const;
    // Works the colours out pixel by pixel, where the circles touch from inside (the gradient's equation
    // loses a root).
    void fillPixels(QTRender &painter, const QPainterPath &area, const QTransform &objectToDevice,
                    const QTransform &deviceToObject) const;
    // The index into colours of the last circle through the point at the offset; kNone when there is none.
    int placeAt(double dx, double dy) const;

    QPointF start;
    QPointF step;             // the centre's move from t = 0 to t = 1
    double startRadius;
    double radiusStep;        // the radius's change from t = 0 to t = 1
    double lowest, highest;   // the range of t drawn: 0 to 1, open on the sides that extend
    double a;                 // the leading factor of the circle equation in t (see lastCircle)
    double inverseA;          // 1 / a, 0 when a is 0
    bool wellApart;           // a is far enough from 0 for the plain formula of the roots
    QGradientStops colourStops;
    QVector<QRgb> colours;    // premultiplied, along t from 0 to 1
};

}  // namespace ofd
