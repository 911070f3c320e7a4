#pragma once
// Outlines limited to what a page image can show before Qt's stroker, filler and gradients see them. Their
// cost grows with the length drawn (a solid line of 10^6 mm takes seconds to stroke though a few centimetres
// of it show), and their arithmetic breaks on coordinates far beyond the image (infinite and NaN points).
// Everything here works on the outline under the painter's matrix, in device pixels.

#include <QPainterPath>
#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QTransform>

#include <functional>
#include <vector>

namespace ofd {

class DeviceClip {
public:
    // Device coordinates (pixels) beyond this are no drawing anyone can see: geometry reaching further (a
    // shading's end point, a radius) is not handed to the painter.
    static constexpr double kBound = 1 << 24;

    // Whether the value is a finite number within kBound of 0.
    static bool withinBound(double value);
    static bool withinBound(const QPointF &point);
    // The largest factor by which the matrix stretches a length; 0 for a matrix that is not finite.
    static double largestScale(const QTransform &matrix);

    // Whether every point of the outline under the matrix lies within the area; false when one is not a
    // finite number.
    static bool inside(const QPainterPath &outline, const QTransform &matrix, const QRectF &area);

    // The region the outline fills within the area, in device pixels. Subpaths inside the area are kept as
    // they are; the others are flattened and cut at the area's edges, which leaves every point within the
    // area filled as before under either fill rule. Subpaths with points that are not finite are dropped.
    static QPainterPath fillArea(const QPainterPath &outline, const QTransform &matrix, const QRectF &area);

    // A long step asks before each of its pieces whether to go on, giving the work the piece is about to do
    // (microseconds, as a render's meter counts them): false stops the step (a render aborted, or out of budget).
    using Pay = std::function<bool(double micros)>;
    // The same, in pieces of kElementsPerPiece elements of the outline (and a piece for each polygon cut to the
    // area), each paid before it runs. Empty when a piece was refused: a part of a fill fills wrongly.
    static QPainterPath fillArea(const QPainterPath &outline, const QTransform &matrix, const QRectF &area,
                                 const Pay &pay);
    static constexpr int kElementsPerPiece = 1 << 15;
    // What fillArea spends on an element of the outline, and on a point of a polygon cut to the area
    // (ofd_painter_prices_bench).
    static constexpr double kMicrosPerElement = 0.15, kMicrosPerClippedPoint = 0.05;

    // A digest of the element (its place and kind) added to the digest so far: outlines whose elements lie exactly
    // over one another have the same digest. Start from kDigestStart.
    static quint64 digestOf(quint64 digest, const QPainterPath::Element &element);
    static constexpr quint64 kDigestStart = 0xcbf29ce484222325ull;

    // The parts of the outline within the area, in the outline's own coordinates, for a stroke whose width,
    // caps and joins reach no further than the area's margin beyond what shows: subpaths inside the area are
    // kept as they are, the others become the stretches of their flattened lines that cross the area. Empty
    // when the matrix cannot be inverted.
    static QPainterPath strokeArea(const QPainterPath &outline, const QTransform &matrix, const QRectF &area);
    // The same paid in pieces, as fillArea; empty when a piece was refused.
    static QPainterPath strokeArea(const QPainterPath &outline, const QTransform &matrix, const QRectF &area,
                                   const Pay &pay);

    // Whether the outline is one rectangle with sides along the axes (Qt clips to such a rectangle without
    // rasterising it).
    static bool isRectangle(const QPainterPath &outline);
    // What Qt's two scan converters spend on an outline under the matrix, in microseconds, counted from its edges
    // within the area (beyond it an edge is cut short). Without antialiasing Qt walks each row's crossings in
    // order: the rows the edges cross, more as more edges share a row. With antialiasing it records a cell for
    // every pixel an edge passes in a small pool; when a band of rows holds more cells than the pool, it halves
    // the band and walks every edge that reaches the band again (an edge straight down only within the band), and
    // it sorts each row's cells one by one. Edges stacked exactly on one another add to the same cells: they are
    // walked each, but make a band or a row hold no more. A closed zig-zag of 100 segments across an A4 page at
    // 96 dpi costs about 0.5 s antialiased, 10 ms without.
    // Curves are taken as the lines Qt flattens them into on the device.
    struct Raster {
        double antialiased = 0;
        double aliased = 0;
    };
    static Raster rasterTime(const QPainterPath &outline, const QTransform &matrix, const QRectF &area);

};

}  // namespace ofd
