#pragma once
// Fills polygons without antialiasing, a band of rows at a time, as Qt's scan converter fills them: a pixel is filled
// when its middle lies inside under the fill rule. Each row's crossings are sorted once, where Qt keeps them in order
// by inserting each in turn: a row that thousands of edges cross (a star of thousands of points) costs thousands of
// steps here rather than millions.

#include <functional>
#include <vector>

#include <QImage>
#include <QList>
#include <QPolygonF>
#include <QRect>
#include <QRgb>

namespace ofd {

class SpanFill {
public:
    // The polygons in device pixels, each closed.
    SpanFill(const QList<QPolygonF> &polygons, Qt::FillRule rule);

    // The edges crossing the middles of the rows top..bottom (one past the last), all told.
    double crossings(int top, int bottom) const;
    // The microseconds filling the rows costs: finding the edges that reach them, sorting each row's crossings and
    // writing the spans' pixels (at most `width` a row).
    double rowsTime(int top, int bottom, int width) const;
    // Writes the colour (premultiplied) over the pixels of the rows top..bottom the polygons fill, into the image
    // (premultiplied ARGB32) whose first row and column are the device's `origin`.
    void paintRows(int top, int bottom, QImage &image, const QPoint &origin, QRgb premultipliedColor);

    // What each step costs (ofd_painter_prices_bench's star): an edge looked at for a band, a crossing found and
    // sorted, a pixel written.
    static constexpr double kMicrosPerBandEdge = 0.002, kMicrosPerCrossing = 0.03, kMicrosPerPixel = 0.0005;
    // What taking in a point of the polygons costs (its edge made and sorted among the others).
    static constexpr double kMicrosPerPoint = 0.05;
    // Qt keeps a row's crossings in order cheaply up to about this many (DeviceClip::rasterTime): past it a fill
    // is cheaper in spans.
    static constexpr double kFewCrossings = 34;

private:
    struct Edge {
        double top, bottom;  // the rows' middles it crosses lie in (top, bottom]
        double x, slope;     // x at y = 0 along the edge, and its change for each row
        int direction;
    };
    // The edges reaching rows top..bottom, those sorted by their tops.
    template <typename Visit>
    void edgesOf(int top, int bottom, Visit visit) const;
    std::vector<Edge> edges;
    Qt::FillRule rule;
    // A band's crossings (x, direction), row after row, and where each row's start.
    std::vector<std::pair<double, int>> crossingsOfRows;
    std::vector<std::size_t> rowStarts;
};

}  // namespace ofd
