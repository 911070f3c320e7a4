/*
 * Turns polygons into non-level edges sorted by top, then fills bands of pixel rows from them.
 * Counting, pricing and painting all pick a band's edges through edgesOf and decide which rows an
 * edge crosses through middlesIn, so they agree on the crossings. Painting reuses the object's
 * crossing buffers, so one object must not paint two bands at the same time.
 */
#include "Render/SpanFill.h"

#include <algorithm>
#include <cmath>

namespace ofd {

namespace {

QPointF snapped(const QPointF &point)
{
    // Rounds to 1/64 of a pixel: 10.51 becomes 673 / 64 = 10.515625.
    return QPointF(std::round(point.x() * 64) / 64, std::round(point.y() * 64) / 64);
}

}  // namespace

SpanFill::SpanFill(const QList<QPolygonF> &polygons, Qt::FillRule rule) : rule(rule)
{
    for (const QPolygonF &polygon : polygons) {
        for (qsizetype i = 0; i < polygon.size(); ++i) {
            // The modulo joins the last point to the first. Where a polygon repeats its first
            // point at the end, that joining edge is level and is dropped.
            const QPointF a = snapped(polygon[i]), b = snapped(polygon[(i + 1) % polygon.size()]);
            if (!(a.y() != b.y()) || !std::isfinite(a.x() + a.y() + b.x() + b.y()))
                continue;  // a level edge crosses no row's middle
            const bool down = a.y() < b.y();
            const QPointF upper = down ? a : b, lower = down ? b : a;
            const double slope = (lower.x() - upper.x()) / (lower.y() - upper.y());
            // An edge from (2, 1) to (6, 9) has slope 0.5 and x = 1.5 at y = 0, so row 4, with its
            // middle at 4.5, is crossed at 3.75.
            edges.push_back({upper.y(), lower.y(), upper.x() - slope * upper.y(), slope, down ? 1 : -1});
        }
    }
    std::sort(edges.begin(), edges.end(), [](const Edge &a, const Edge &b) { return a.top < b.top; });
}

template <typename Visit>
void SpanFill::edgesOf(int top, int bottom, Visit visit) const
{
    // Edges whose top lies at or below the band's last middle reach none of its rows.
    const double lastMiddle = bottom - 0.5;
    // The search relies on the constructor's sort by top. Bottoms are in no order, so each edge
    // before the end still needs its own test.
    const auto end = std::lower_bound(edges.begin(), edges.end(), lastMiddle,
                                      [](const Edge &edge, double y) { return edge.top < y; });
    for (auto edge = edges.begin(); edge != end; ++edge) {
        if (edge->bottom >= top + 0.5)
            visit(*edge);
    }
}

namespace {

// The rows y whose middles y + 0.5 lie in (from, to], within top..bottom: a side through pixels' middles leaves
// them out above and to the left, and fills them below and to the right, as Qt does.
std::pair<int, int> middlesIn(double from, double to, int top, int bottom)
{
    // From 1.5 to 4.5 gives first 2 and last 5 (one past the end): middles 2.5, 3.5 and 4.5 count,
    // 1.5 does not. Clamping comes before the conversion, so far values fit an int.
    const double first = std::floor(from - 0.5) + 1, last = std::floor(to - 0.5) + 1;
    return {int(std::clamp(first, double(top), double(bottom))), int(std::clamp(last, double(top), double(bottom)))};
}

}  // namespace

double SpanFill::crossings(int top, int bottom) const
{
    double all = 0;
    edgesOf(top, bottom, [&](const Edge &edge) {
        const auto [first, last] = middlesIn(edge.top, edge.bottom, top, bottom);
        all += std::max(0, last - first);
    });
    return all;
}

double SpanFill::rowsTime(int top, int bottom, int width) const
{
    double bandEdges = 0, found = 0;
    edgesOf(top, bottom, [&](const Edge &edge) {
        const auto [first, last] = middlesIn(edge.top, edge.bottom, top, bottom);
        ++bandEdges;
        found += std::max(0, last - first);
    });
    const double rows = std::max(0, bottom - top);
    const double perRow = rows > 0 ? found / rows : 0;
    // The sorting factor stays 1 up to 15 crossings a row and grows with the logarithm: 255 a row
    // doubles the price of each.
    return bandEdges * kMicrosPerBandEdge + found * kMicrosPerCrossing * std::max(1.0, std::log2(perRow + 1) / 4) +
           rows * width * kMicrosPerPixel;
}

void SpanFill::paintRows(int top, int bottom, QImage &image, const QPoint &origin, QRgb premultipliedColor)
{
    top = std::max(top, origin.y());
    bottom = std::min(bottom, origin.y() + image.height());
    if (top >= bottom)
        return;
    // The crossings of the band's rows, row by row: counted, then placed (the memory kept for the next band).
    rowStarts.assign(std::size_t(bottom - top) + 1, 0);
    // Each count goes one slot past its row, so the running sum yields starts: counts 2, 0, 4
    // become 0, 2, 2, 6, the last being the total.
    edgesOf(top, bottom, [&](const Edge &edge) {
        const auto [first, last] = middlesIn(edge.top, edge.bottom, top, bottom);
        for (int y = first; y < last; ++y)
            ++rowStarts[std::size_t(y - top) + 1];
    });
    for (std::size_t row = 1; row < rowStarts.size(); ++row)
        rowStarts[row] += rowStarts[row - 1];
    crossingsOfRows.resize(rowStarts.back());
    // A separate write position for each row leaves rowStarts intact for the reading below.
    std::vector<std::size_t> next(rowStarts.begin(), rowStarts.end() - 1);
    edgesOf(top, bottom, [&](const Edge &edge) {
        const auto [first, last] = middlesIn(edge.top, edge.bottom, top, bottom);
        for (int y = first; y < last; ++y)
            crossingsOfRows[next[std::size_t(y - top)]++] = {edge.x + edge.slope * (y + 0.5), edge.direction};
    });
    const int left = origin.x(), right = origin.x() + image.width();
    for (int y = top; y < bottom; ++y) {
        const auto begin = crossingsOfRows.begin() + std::ptrdiff_t(rowStarts[std::size_t(y - top)]);
        const auto end = crossingsOfRows.begin() + std::ptrdiff_t(rowStarts[std::size_t(y - top) + 1]);
        std::sort(begin, end);
        auto *pixels = reinterpret_cast<QRgb *>(image.scanLine(y - origin.y()));
        int winding = 0;
        // The last crossing opens no span, since a span needs a crossing on its right.
        for (auto crossing = begin; crossing != end && crossing + 1 != end; ++crossing) {
            winding += crossing->second;
            const bool inside = rule == Qt::OddEvenFill ? (winding & 1) != 0 : winding != 0;
            if (!inside)
                continue;
            // Pixels whose middles x + 0.5 lie in (from, to].
            const auto [from, to] = middlesIn(crossing->first, (crossing + 1)->first, left, right);
            // Crossings at 2.5 and 5.5 fill columns 3, 4 and 5. Two crossings at the same x give
            // an empty span, so their order does not matter.
            std::fill(pixels + (from - left), pixels + (to - left), premultipliedColor);
        }
    }
}

}  // namespace ofd
