#include "Render/CoverageRaster.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ofd {

namespace {

// Each byte of the pixel times a / 255, rounded (Qt's own blending arithmetic).
inline quint32 byteMul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return x | t;
}

// An edge moving a fair part of a cell a row steps through its rows in fixed point, 32 bits of a cell.
constexpr std::int64_t kCell = std::int64_t(1) << 32;
constexpr double kOne = double(kCell);
constexpr float kBack = float(1 / kOne);

// The value rounded down, within the range of the result: std::floor without a call into the maths library
// (every edge takes it once or twice).
inline std::int64_t floorOf(double value)
{
    const auto truncated = std::int64_t(value);
    return double(truncated) > value ? truncated - 1 : truncated;
}

// Coverage below this paints nothing.
constexpr float kFaintest = 1.0f / 512;
constexpr int kSpan = 8;

// Whether the span of cells is all zero (as every cell no edge reached is).
inline bool untouched(const float *cells)
{
    std::uint64_t bits[kSpan / 2];
    std::memcpy(bits, cells, sizeof bits);
    return (bits[0] | bits[1] | bits[2] | bits[3]) == 0;
}

// Adds the cubic Bézier curve's flattening from p1 on, each point through lineTo.
template <typename LineTo>
void flatten(const QPointF &p1, const QPointF &p2, const QPointF &p3, const QPointF &p4, LineTo &lineTo)
{
    // Halved until flat within half a unit of the distance between its ends, or nine times; the halves on a
    // stack, the first on top, so the points come out in order.
    struct Curve {
        QPointF p1, p2, p3, p4;
        int halvingsLeft;
    };
    Curve stack[10];
    stack[0] = {p1, p2, p3, p4, 9};
    auto cross = [](const QPointF &a, const QPointF &b) { return std::abs(a.x() * b.y() - a.y() * b.x()); };
    auto middle = [](const QPointF &a, const QPointF &b) { return (a + b) / 2; };
    for (int top = 0; top >= 0;) {
        Curve &c = stack[top];
        const QPointF across = c.p4 - c.p1;
        double length = std::abs(across.x()) + std::abs(across.y());
        double off;
        if (length > 1) {
            off = cross(across, c.p1 - c.p2) + cross(across, c.p1 - c.p3);
        } else {
            off = (c.p1 - c.p2).manhattanLength() + (c.p1 - c.p3).manhattanLength();
            length = 1;
        }
        if (off < 0.5 * length || c.halvingsLeft == 0) {
            lineTo(c.p4);
            --top;
            continue;
        }
        const QPointF a = middle(c.p1, c.p2), b = middle(c.p2, c.p3), d = middle(c.p3, c.p4);
        const QPointF ab = middle(a, b), bd = middle(b, d), half = middle(ab, bd);
        const int left = c.halvingsLeft - 1;
        const Curve first{c.p1, a, ab, half, left};
        c = {half, bd, d, c.p4, left};
        stack[++top] = first;
    }
}

#if defined(__SSE2__)
// Each 16-bit lane times the lane of a / 255, rounded as byteMul rounds.
inline __m128i byteMulLanes(__m128i x, __m128i a)
{
    const __m128i t = _mm_mullo_epi16(x, a);
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), _mm_set1_epi16(0x80)), 8);
}

// Two pixels' colour at their levels blended over the two pixels (16-bit lanes), as put blends one.
inline __m128i blendTwo(__m128i pixels, __m128i levels, __m128i color)
{
    const __m128i source = byteMulLanes(color, levels);
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(source, _MM_SHUFFLE(3, 3, 3, 3)),
                                              _MM_SHUFFLE(3, 3, 3, 3));
    return _mm_add_epi16(source, byteMulLanes(pixels, _mm_sub_epi16(_mm_set1_epi16(255), alpha)));
}

// The colour at four levels (0 to 255) blended over four pixels, each as put blends it: a level of 0 leaves the
// pixel as it is, and a full level of an opaque colour writes the colour.
inline void blendFour(quint32 *pixels, __m128i levels, QRgb color)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i colorLanes = _mm_unpacklo_epi8(_mm_set1_epi32(int(color)), zero);
    const __m128i levels16 = _mm_packs_epi32(levels, levels);
    const __m128i pairs = _mm_unpacklo_epi16(levels16, levels16);
    const __m128i four = _mm_loadu_si128(reinterpret_cast<const __m128i *>(pixels));
    const __m128i low = blendTwo(_mm_unpacklo_epi8(four, zero), _mm_unpacklo_epi32(pairs, pairs), colorLanes);
    const __m128i high = blendTwo(_mm_unpackhi_epi8(four, zero), _mm_unpackhi_epi32(pairs, pairs), colorLanes);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(pixels), _mm_packus_epi16(low, high));
}
#endif

}  // namespace

void CoverageRaster::reset(const QRect &area)
{
    this->area = area.isValid() ? area : QRect();
    for (std::vector<Edge> &band : bandEdges)
        band.clear();
    active.clear();
    const std::size_t bandCount = this->area.isEmpty() ? 0 : std::size_t(this->area.height() + kBandRows - 1) / kBandRows;
    if (bandEdges.size() < bandCount)
        bandEdges.resize(bandCount);
    bandMicros.assign(bandCount, 0.0);
    wholeBandChanges.assign(bandCount, 0.0);
    nextBand = 0;
}

void CoverageRaster::trim()
{
    std::size_t kept = 0;
    for (const std::vector<Edge> &band : bandEdges)
        kept += band.capacity();
    if (kept <= kMostKeptEdges)
        return;
    std::vector<std::vector<Edge>>().swap(bandEdges);
    std::vector<Active>().swap(active);
}

void CoverageRaster::addPolygon(const QPolygonF &polygon)
{
    if (polygon.size() < 2 || area.isEmpty())
        return;
    const double left = area.left(), top = area.top();
    QPointF from = polygon.last();
    for (const QPointF &to : polygon) {
        addEdge(from.x() - left, from.y() - top, to.x() - left, to.y() - top);
        from = to;
    }
}

double CoverageRaster::addPath(const QPainterPath &outline, const QTransform &matrix)
{
    // Curves are flattened to within a quarter pixel, as Qt's rasteriser flattens a fill's: in half pixels, and
    // added back in pixels.
    constexpr double kFine = 2;
    const QTransform fine = matrix * QTransform::fromScale(kFine, kFine);
    const double left = area.left(), top = area.top();
    QPointF start, current;
    double points = 0;
    auto edgeTo = [&](const QPointF &to) {
        addEdge(current.x() / kFine - left, current.y() / kFine - top, to.x() / kFine - left, to.y() / kFine - top);
        current = to;
    };
    auto lineTo = [&](const QPointF &to) {
        edgeTo(to);
        ++points;
    };
    auto pointAt = [&](int i) {
        const QPainterPath::Element element = outline.elementAt(i);
        return fine.map(QPointF(element.x, element.y));
    };
    const int count = outline.elementCount();
    for (int i = 0; i < count; ++i) {
        const QPainterPath::Element element = outline.elementAt(i);
        if (element.isMoveTo()) {
            if (i > 0)
                edgeTo(start);  // every subpath is closed
            start = current = pointAt(i);
            ++points;
        } else if (element.isLineTo()) {
            lineTo(pointAt(i));
        } else if (element.isCurveTo() && i + 2 < count) {
            flatten(current, pointAt(i), pointAt(i + 1), pointAt(i + 2), lineTo);
            i += 2;
        }
    }
    if (count > 0)
        edgeTo(start);
    return points;
}

void CoverageRaster::addEdge(double x0, double y0, double x1, double y1)
{
    if (!std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1) || y0 == y1)
        return;
    const float direction = y0 < y1 ? 1.0f : -1.0f;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    // Rows above and below the area are not painted: the edge is cut to its rows.
    const double height = area.height();
    if (y1 <= 0 || y0 >= height)
        return;
    const double slope = (x1 - x0) / (y1 - y0);
    if (y0 < 0) {
        x0 += slope * -y0;
        y0 = 0;
    }
    if (y1 > height) {
        x1 -= slope * (y1 - height);
        y1 = height;
    }
    if (!(y1 > y0))
        return;
    addInColumns(x0, y0, x1, y1, direction);
}

void CoverageRaster::addInColumns(double x0, double y0, double x1, double y1, float direction)
{
    // A part left of the area goes down its left side, giving every pixel right of it its winding; a part right of
    // it down the column past its right side, which no pixel sums. The edge is cut where it crosses either side.
    const double width = area.width();
    if (!(x0 >= 0 && x1 >= 0 && x0 <= width && x1 <= width)) {  // most edges lie within the columns
        for (const double side : {0.0, width}) {
            if ((x0 < side) != (x1 < side) && x0 != side && x1 != side) {
                const double y = y0 + (side - x0) * (y1 - y0) / (x1 - x0);
                addInColumns(x0, y0, side, y, direction);
                addInColumns(side, y, x1, y1, direction);
                return;
            }
        }
        x0 = std::clamp(x0, 0.0, width);
        x1 = std::clamp(x1, 0.0, width);
    }
    if (!(y1 > y0))
        return;
    const int first = std::min(int(y0) / kBandRows, bands() - 1);
    const int last = std::min(int(-floorOf(-y1) - 1) / kBandRows, bands() - 1);
    const double across = std::abs(x1 - x0) / (y1 - y0);
    bandMicros[std::size_t(first)] += kMicrosPerBentRow;  // its ends, each a part of a row
    bandMicros[std::size_t(last)] += kMicrosPerBentRow;
    // The bands between its first and last it crosses whole, each at one price: added to them all at once, as a
    // change of the price from band to band, summed when the bands are priced.
    auto addPart = [&](int band) {
        const double rows = std::min(y1, double((band + 1) * kBandRows)) - std::max(y0, double(band * kBandRows));
        bandMicros[std::size_t(band)] += rowsTime(std::max(rows, 0.0), across) + kMicrosPerEdge;
    };
    addPart(first);
    if (last > first)
        addPart(last);
    if (last > first + 1) {
        const double whole = rowsTime(kBandRows, across) + kMicrosPerEdge;
        wholeBandChanges[std::size_t(first + 1)] += whole;
        wholeBandChanges[std::size_t(last)] -= whole;
    }
    const Edge edge{float(x0), float(y0), float(y1), direction,
                    (double(float(x1)) - double(float(x0))) / (double(float(y1)) - double(float(y0)))};
    bandEdges[std::min(std::size_t(edge.y0) / kBandRows, std::size_t(bands() - 1))].push_back(edge);
}

double CoverageRaster::bandTime(int band)
{
    if (band < 0 || band >= bands())
        return 0;
    if (!wholeBandChanges.empty()) {
        double whole = 0;
        for (std::size_t b = 0; b < bandMicros.size(); ++b)
            bandMicros[b] += whole += wholeBandChanges[b];
        wholeBandChanges.clear();
    }
    if (bandMicros[std::size_t(band)] == 0)
        return 0;
    const int rows = std::min(kBandRows, area.height() - band * kBandRows);
    return bandMicros[std::size_t(band)] + double(rows) * area.width() * kMicrosPerPixel;
}

double CoverageRaster::lineTime(const QPainterPath &line, const QTransform &matrix, const QRectF &area)
{
    auto clamped = [&area](const QPointF &point) {
        return QPointF(std::isnan(point.x()) ? area.left() : std::clamp(point.x(), area.left(), area.right()),
                       std::isnan(point.y()) ? area.top() : std::clamp(point.y(), area.top(), area.bottom()));
    };
    double micros = 0;
    QPointF current;
    QRectF spanned;
    for (int i = 0; i < line.elementCount(); ++i) {
        const QPainterPath::Element element = line.elementAt(i);
        const QPointF point = clamped(matrix.map(QPointF(element.x, element.y)));
        if (!element.isMoveTo()) {
            const double rows = std::abs(point.y() - current.y()), columns = std::abs(point.x() - current.x());
            const double bands = rows / kBandRows + 1;
            micros += 2 * (rowsTime(rows, rows > 0 ? columns / rows : 0) + 2 * kMicrosPerBentRow +
                           bands * kMicrosPerEdge + 2 * kMicrosPerPoint);
            spanned |= QRectF(current, point).normalized();
        }
        current = point;
    }
    return micros + spanned.width() * spanned.height() * kMicrosPerPixel;
}

double CoverageRaster::rowsTime(double rows, double across)
{
    // An edge moving a fair part of a cell a row, but less than one, steps through its rows in fixed point
    // whether or not they cross. Otherwise every row costs a step; a row where the edge moves on to another cell
    // costs the general case, and each cell it crosses along the row one more.
    if (across >= kLeastSlopeCrossing && across < 1)
        return rows * kMicrosPerSteppedRow;
    return rows * (kMicrosPerRow + std::min(1.0, across) * kMicrosPerBentRow + across * kMicrosPerCell);
}

CoverageRaster::Active CoverageRaster::activeOf(const Edge &edge)
{
    const double slope = edge.slope;
    Active active{edge.x0, slope, 0, 0, edge.y0, edge.y1, edge.direction};
    if (std::abs(slope) >= kLeastSlopeCrossing && std::abs(slope) < 1) {
        active.step = floorOf(slope * kOne);
        active.perColumn = edge.direction / (float(std::abs(active.step)) * kBack);
    }
    return active;
}

// A part within two cells, as most of a steep edge's are, costs two additions: kept inline, and the general case
// apart.
inline void CoverageRaster::addRowPart(float *row, double &x, double slope, double dy, float direction,
                                       double wholeRowStep)
{
    const double xNext = x + slope * dy;
    const float d = float(dy) * direction;
    const double low = std::min(x, xNext), high = std::max(x, xNext);
    const int lowCell = int(low), highFloor = int(high);
    const int highCell = high > highFloor ? highFloor + 1 : highFloor;
    if (highCell <= lowCell + 1) {
        const float middle = float(0.5 * (x + xNext) - lowCell);
        row[lowCell] += d - d * middle;
        row[lowCell + 1] += d * middle;
    } else {
        addAcrossCells(row, low, high, lowCell, highCell, d, wholeRowStep > 0 ? wholeRowStep : 1 / (high - low));
    }
    x = xNext;
}

inline void CoverageRaster::addAcrossCells(float *row, double low, double high, int lowCell, int highCell, float d,
                                           double step)
{
    const double lowPart = low - lowCell;
    const double first = 0.5 * step * (1 - lowPart) * (1 - lowPart);
    const double highPart = high - highCell + 1;
    const double lastArea = 0.5 * step * highPart * highPart;
    row[lowCell] += float(d * first);
    if (highCell == lowCell + 2) {
        row[lowCell + 1] += float(d * (1 - first - lastArea));
    } else {
        const double second = step * (1.5 - lowPart);
        row[lowCell + 1] += float(d * (second - first));
        const float middle = float(d * step);
        for (int cell = lowCell + 2; cell < highCell - 1; ++cell)
            row[cell] += middle;
        const double before = second + (highCell - lowCell - 3) * step;
        row[highCell - 1] += float(d * (1 - before - lastArea));
    }
    row[highCell] += float(d * lastArea);
}

void CoverageRaster::accumulate(Active &edge, int band)
{
    // The signed area the edge leaves in each cell of a row, and the rest of its height in the cell after it, so
    // that summing the row from the left gives each pixel its covered part of the winding. The edge lies within
    // the columns, so truncating gives the cell (a rounding a hair below 0 lands in the spare cell on the left).
    const double top = double(band) * kBandRows;
    const double bottom = std::min(top + kBandRows, double(area.height()));
    const double ya = std::max(double(edge.y0), top), yb = std::min(double(edge.y1), bottom);
    if (!(yb > ya))
        return;
    const double slope = edge.slope;
    const std::size_t stride = std::size_t(area.width()) + kSpareCells;
    const float d = edge.direction;
    double x = edge.x;
    int y = int(ya);
    float *row = cells.data() + std::size_t(y - int(top)) * stride + 1;
    if (ya > y) {
        addRowPart(row, x, slope, std::min(double(y + 1), yb) - ya, d);
        ++y;
        row += stride;
    }
    const int wholeEnd = int(yb);
    // Whole rows of an edge moving a fair part of a cell, but less than one, each row: a row meets its first cell
    // and the next, and the one after that where it crosses into it. Before the boundary it leaves the part of
    // the cell right of it; past it, a triangle in the cell after; the cell between takes the rest. Done alike
    // whether or not the row crosses (a branch that goes either way costs more than the arithmetic). Its place
    // steps in fixed point, 32 bits of a cell, so that finding the cell takes a shift, not a conversion.
    if (edge.step != 0) {
        std::int64_t place = floorOf(x * kOne);
        const std::int64_t step = edge.step;
        const float span = float(std::abs(step)) * kBack;  // the columns it moves a row
        const float perColumn = edge.perColumn, halfPerColumn = 0.5f * perColumn;
        for (; y < wholeEnd; ++y, row += stride) {
            const std::int64_t next = place + step;
            const std::int64_t low = std::min(place, next);
            const int cell = int(low >> 32);
            const float toBoundary = float(kCell - (low & (kCell - 1))) * kBack;
            const float before = std::min(span, toBoundary), after = span - before;
            const float first = perColumn * before * (toBoundary - 0.5f * before);
            const float last = halfPerColumn * after * after;
            row[cell] += first;
            row[cell + 1] += d - first - last;
            row[cell + 2] += last;
            place = next;
        }
        x = double(place) / kOne;
    }
    // Whole rows of an edge moving more than a cell a row: each crosses more than two cells, and the share of
    // the row's height a column (the division of the general case) is the same in every row.
    if (edge.step == 0 && std::abs(slope) > 1) {
        const double step = 1 / std::abs(slope);
        for (; y < wholeEnd; ++y, row += stride)
            addRowPart(row, x, slope, 1, d, step);
    }
    // Whole rows. A steep edge stays in one cell for many rows, where a row's area is two additions: those rows
    // are done together, the edge's middle in the cell stepping by the slope.
    while (y < wholeEnd) {
        const int cell = int(x);
        const double next = x + slope;
        if (!(next >= cell && next <= cell + 1)) {
            addRowPart(row, x, slope, 1, d);
            ++y;
            row += stride;
            continue;
        }
        const double inCell = slope > 0 ? (cell + 1 - x) / slope : slope < 0 ? (x - cell) / -slope : wholeEnd;
        const int rows = int(std::clamp(inCell, 1.0, double(wholeEnd - y)));
        double middle = x + 0.5 * slope - cell;
        for (int r = 0; r < rows; ++r, row += stride, middle += slope) {
            const float m = d * float(middle);
            row[cell] += d - m;
            row[cell + 1] += m;
        }
        x += rows * slope;
        y += rows;
    }
    if (yb > y)
        addRowPart(row, x, slope, yb - y, d);
    edge.x = x;
    edge.y0 = float(yb);
}

void CoverageRaster::paintBand(int band, QImage &image, QRgb premultipliedColor)
{
    if (band < nextBand || band >= bands())
        return;
    // Edges of bands skipped over are still taken in: they may reach into this one.
    for (; nextBand <= band; ++nextBand) {
        for (const Edge &edge : bandEdges[std::size_t(nextBand)])
            active.push_back(activeOf(edge));
        if (nextBand < band) {
            // An edge passed over is carried to the band's bottom as if painted.
            const double below = double(nextBand + 1) * kBandRows;
            for (Active &edge : active) {
                if (edge.y0 < below && edge.y1 > below) {
                    edge.x += (below - edge.y0) * edge.slope;
                    edge.y0 = float(below);
                }
            }
            active.erase(std::remove_if(active.begin(), active.end(),
                                        [&](const Active &edge) { return edge.y1 <= below; }),
                         active.end());
        }
    }
    if (active.empty())
        return;
    const int top = band * kBandRows;
    const int rows = std::min(kBandRows, area.height() - top);
    const int width = area.width();
    const std::size_t stride = std::size_t(width) + kSpareCells;
    if (cells.size() < stride * kBandRows)
        cells.assign(stride * kBandRows, 0.0f);
    for (Active &edge : active)
        accumulate(edge, band);
    active.erase(std::remove_if(active.begin(), active.end(),
                                [&](const Active &edge) { return edge.y1 <= double(top + rows); }),
                 active.end());

    const bool opaque = qAlpha(premultipliedColor) == 255;
    for (int r = 0; r < rows; ++r) {
        float *row = cells.data() + std::size_t(r) * stride + 1;
        const int y = area.top() + top + r;
        const bool inside = y >= 0 && y < image.height();
        auto *pixels = inside ? reinterpret_cast<quint32 *>(image.scanLine(y)) + area.left() : nullptr;
        // Blends the pixel at its coverage (the winding's sum up to it, taken up to 1).
        auto put = [&](int x, float cover) {
            if (cover < kFaintest || !pixels)
                return;
            const quint32 level = quint32(cover * 255 + 0.5f);
            if (level == 255 && opaque) {
                pixels[x] = premultipliedColor;
                return;
            }
            const quint32 source = level == 255 ? premultipliedColor : byteMul(premultipliedColor, level);
            pixels[x] = source + byteMul(pixels[x], 255 - qAlpha(source));
        };
        float sum = row[-1];
        int x = 0;
        while (x < width) {
            // Outside the outline, where no edge left a cell, a span of cells is passed over at once.
            while (std::abs(sum) < kFaintest && x + kSpan <= width && untouched(row + x))
                x += kSpan;
            if (x >= width)
                break;
#if defined(__SSE2__)
            // Four cells summed at once, as a prefix sum within the register; four covered pixels of an opaque
            // colour (inside a filled outline, the most of its pixels) written in one store, any other four
            // blended together.
            if (x + 4 <= width) {
                __m128 cover = _mm_loadu_ps(row + x);
                cover = _mm_add_ps(cover, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(cover), 4)));
                cover = _mm_add_ps(cover, _mm_castsi128_ps(_mm_slli_si128(_mm_castps_si128(cover), 8)));
                cover = _mm_add_ps(cover, _mm_set1_ps(sum));
                _mm_storeu_ps(row + x, _mm_setzero_ps());
                sum = _mm_cvtss_f32(_mm_shuffle_ps(cover, cover, _MM_SHUFFLE(3, 3, 3, 3)));
                cover = _mm_min_ps(_mm_andnot_ps(_mm_set1_ps(-0.0f), cover), _mm_set1_ps(1.0f));
                const __m128 levels = _mm_add_ps(_mm_mul_ps(cover, _mm_set1_ps(255)), _mm_set1_ps(0.5f));
                if (opaque && pixels && _mm_movemask_ps(_mm_cmpge_ps(levels, _mm_set1_ps(255))) == 0xf) {
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(pixels + x),
                                     _mm_set1_epi32(int(premultipliedColor)));
                } else if (pixels) {
                    blendFour(pixels + x, _mm_cvttps_epi32(levels), premultipliedColor);
                }
                x += 4;
                continue;
            }
#endif
            sum += row[x];
            row[x] = 0;
            put(x, std::min(1.0f, std::abs(sum)));
            ++x;
        }
        row[-1] = row[width] = row[width + 1] = row[width + 2] = 0;
    }
}

}  // namespace ofd
