#include "Render/raster/CoverageRaster.h"
#include "Render/raster/ChannelMath.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace ofd {

namespace {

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

constexpr int kSpan = 8;

// Whether the span of cells is all zero (as every cell no edge reached is).
inline bool untouched(const std::uint32_t *cells)
{
    std::uint64_t bits[kSpan / 2];
    std::memcpy(bits, cells, sizeof bits);
    return (bits[0] | bits[1] | bits[2] | bits[3]) == 0;
}

// The value on the grid of `steps` a unit.
inline double onGrid(double value, double steps)
{
    return std::nearbyint(value * steps) / steps;
}

// The share of the way from a to b at which c lies, in halves so that no difference overflows.
inline double shareAt(double a, double b, double c)
{
    return (0.5 * c - 0.5 * a) / (0.5 * b - 0.5 * a);
}

// The point a share t of the way from a to b, without forming b - a (which may overflow for far points).
inline double between(double a, double b, double t)
{
    const double d = b - a;
    return std::isfinite(d) ? a + d * t : a * (1 - t) + b * t;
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
// Each 16-bit lane times the lane of a / 255, rounded as channelsTimes rounds.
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

void CoverageRaster::reset(const QRect &area, bool carryHeld)
{
    if (carryHeld)
        carried.swap(holding);
    else
        carried.clear();
    holding.clear();
    this->area = area.isValid() ? area : QRect();
    usedBlocks = 0;
    storedEdges = 0;
    active.clear();
    const std::size_t bandCount = this->area.isEmpty() ? 0 : std::size_t(this->area.height() + kBandRows - 1) / kBandRows;
    bandChains.assign(bandCount, Chain());
    nextBand = 0;
    payer = nullptr;
    unpaid = 0;
    unpaidEdges = 0;
    refused = false;
    evenOdd = aliased = false;
    owedRows = 0;
    firstOwedBand = lastOwedBand = -1;
    if (dirtyCells)
        std::fill(cells.begin(), cells.end(), Cell(0));
    dirtyCells = false;
}

void CoverageRaster::hold(const QRect &pixels)
{
    const QRect within = pixels & area;
    if (!within.isEmpty())
        holding.push_back({within, std::vector<std::int64_t>(std::size_t(within.width()) * std::size_t(within.height()))});
}

bool CoverageRaster::reachRows(const std::vector<Held> &areas, int top, int bottom)
{
    return std::any_of(areas.begin(), areas.end(),
                       [&](const Held &held) { return held.pixels.top() <= bottom && held.pixels.bottom() >= top; });
}

bool CoverageRaster::pay()
{
    if (refused)
        return false;
    const double micros = unpaid;
    unpaid = 0;
    unpaidEdges = 0;
    if (payer && micros > 0 && !payer(micros))
        refused = true;
    return !refused;
}

double CoverageRaster::owed() const
{
    if (firstOwedBand < 0)
        return 0;
    const double pixels = double(lastOwedBand - firstOwedBand + 1) * kBandRows * area.width();
    return owedRows + pixels * kMicrosPerPixel;
}

void CoverageRaster::trim()
{
    if (slabs.size() * kBlocksPerSlab * Block::kEdges + active.capacity() <= kMostKeptEdges)
        return;
    std::vector<largepages::Block>().swap(slabs);
    std::vector<Active>().swap(active);
    usedBlocks = 0;
    for (Chain &chain : bandChains)
        chain = Chain();
}

CoverageRaster::Block &CoverageRaster::freshBlock()
{
    if (usedBlocks == slabs.size() * kBlocksPerSlab) {
        largepages::Block slab(largepages::kPageBytes);
        if (!slab.data())
            throw std::bad_alloc();
        slabs.push_back(std::move(slab));
    }
    const std::size_t index = usedBlocks++;
    Block &block = reinterpret_cast<Block *>(slabs[index / kBlocksPerSlab].data())[index % kBlocksPerSlab];
    block.count = 0;
    block.next = nullptr;
    return block;
}

void CoverageRaster::store(std::size_t band, const Edge &edge)
{
    Chain &chain = bandChains[band];
    if (!chain.last || chain.last->count == Block::kEdges) {
        Block &fresh = freshBlock();
        (chain.last ? chain.last->next : chain.first) = &fresh;
        chain.last = &fresh;
    }
    chain.last->edges[chain.last->count++] = edge;
    ++chain.edges;
    ++storedEdges;
    unpaid += kMicrosPerAddedEdge;
    if (++unpaidEdges >= kEdgesPerPay)
        pay();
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
    auto lineTo = [&](const QPointF &to) {
        addEdge(current.x() / kFine - left, current.y() / kFine - top, to.x() / kFine - left, to.y() / kFine - top);
        current = to;
        ++points;
    };
    auto pointAt = [&](int i) {
        const QPainterPath::Element element = outline.elementAt(i);
        return fine.map(QPointF(element.x, element.y));
    };
    const int count = outline.elementCount();
    for (int i = 0; i < count && !refused; ++i) {
        const QPainterPath::Element element = outline.elementAt(i);
        if (element.isMoveTo()) {
            if (i > 0)
                lineTo(start);  // every subpath is closed
            start = current = pointAt(i);
        } else if (element.isLineTo()) {
            lineTo(pointAt(i));
        } else if (element.isCurveTo() && i + 2 < count) {
            flatten(current, pointAt(i), pointAt(i + 1), pointAt(i + 2), lineTo);
            i += 2;
        }
    }
    if (count > 0)
        lineTo(start);  // so is the last
    return points;
}

void CoverageRaster::addEdge(double x0, double y0, double x1, double y1)
{
    if (refused || !std::isfinite(x0) || !std::isfinite(y0) || !std::isfinite(x1) || !std::isfinite(y1) || y0 == y1)
        return;
    const int direction = y0 < y1 ? 1 : -1;
    if (y0 > y1) {
        std::swap(x0, x1);
        std::swap(y0, y1);
    }
    // Rows above and below the area are not painted: the edge is cut to its rows. Where it is cut is worked out
    // as a share of its height, which stays finite however far or steep the edge.
    const double height = area.height();
    if (y1 <= 0 || y0 >= height)
        return;
    const double y0Kept = y0, y1Kept = y1;
    if (y0 < 0) {
        x0 = between(x0, x1, shareAt(y0Kept, y1Kept, 0));
        y0 = 0;
    }
    if (y1 > height) {
        x1 = between(x0, x1, shareAt(y0, y1Kept, height));
        y1 = height;
    }
    y0 = onGrid(y0, kRowSteps);
    y1 = onGrid(y1, kRowSteps);
    if (!(y1 > y0))
        return;
    addInColumns(x0, y0, x1, y1, direction);
}

void CoverageRaster::addInColumns(double x0, double y0, double x1, double y1, int direction)
{
    // A part left of the area goes down its left side, giving every pixel right of it its winding; a part right of
    // it down the column past its right side, which no pixel sums. The edge is cut where it crosses either side,
    // on the grid of rows as its ends are.
    const double width = area.width();
    if (!(x0 >= 0 && x1 >= 0 && x0 <= width && x1 <= width)) {  // most edges lie within the columns
        for (const double side : {0.0, width}) {
            if ((x0 < side) != (x1 < side) && x0 != side && x1 != side) {
                const double t = std::clamp(shareAt(x0, x1, side), 0.0, 1.0);
                const double y = onGrid(between(y0, y1, std::isfinite(t) ? t : 0.0), kRowSteps);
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
    // What painting it will cost, kept so that a caller can leave room for it before adding more.
    owedRows += rowsTime(y1 - y0, std::abs(x1 - x0) / (y1 - y0)) + 2 * kMicrosPerBentRow +
                (last - first + 1) * kMicrosPerEdge;
    firstOwedBand = firstOwedBand < 0 ? first : std::min(firstOwedBand, first);
    lastOwedBand = std::max(lastOwedBand, last);
    // The rows are exact in float (a page image's rows on a grid of 256 steps).
    const Edge edge = direction > 0 ? Edge{float(x0), float(y0), float(x1), float(y1)}
                                    : Edge{float(x1), float(y1), float(x0), float(y0)};
    store(bandOf(edge), edge);
}

std::size_t CoverageRaster::bandOf(const Edge &edge) const
{
    return std::min(std::size_t(std::min(edge.y0, edge.y1)) / kBandRows, std::size_t(bands() - 1));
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
    const bool down = edge.y0 < edge.y1;
    const float xTop = down ? edge.x0 : edge.x1, yTop = down ? edge.y0 : edge.y1;
    const float xBottom = down ? edge.x1 : edge.x0, yBottom = down ? edge.y1 : edge.y0;
    // Finite: the rows are at least a step apart and the columns within the area.
    const double slope = (double(xBottom) - double(xTop)) / (double(yBottom) - double(yTop));
    Active active{xTop, slope, 0, 0, yTop, yBottom, down ? 1 : -1, float(rowsTime(1, std::abs(slope)))};
    if (std::abs(slope) >= kLeastSlopeCrossing && std::abs(slope) < 1) {
        active.step = floorOf(slope * kOne);
        active.perColumn = 1 / (float(std::abs(active.step)) * kBack);
    }
    return active;
}

namespace {

// The cell units of a share (0 to 1) of a part's height.
inline int unitsOf(double share, int height)
{
    return int(share * height + 0.5);
}

// Adds the value times the direction to the cell, modulo 2^32.
inline void put(std::uint32_t &cell, int value, int direction)
{
    cell += std::uint32_t(value * direction);
}

}  // namespace

// A part within two cells, as most of a steep edge's are, costs two additions: kept inline, and the general case
// apart.
inline void CoverageRaster::addRowPart(Cell *row, double &x, double slope, double dy, int direction,
                                       double wholeRowStep)
{
    const double xNext = x + slope * dy;
    const int height = int(dy * kFull + 0.5);  // exact: dy lies on the grid of rows
    const double low = std::min(x, xNext), high = std::max(x, xNext);
    const int lowCell = int(low), highFloor = int(high);
    const int highCell = high > highFloor ? highFloor + 1 : highFloor;
    if (highCell <= lowCell + 1) {
        const int right = unitsOf(std::clamp(0.5 * (x + xNext) - lowCell, 0.0, 1.0), height);
        put(row[lowCell], height - right, direction);
        put(row[lowCell + 1], right, direction);
    } else {
        addAcrossCells(row, low, high, lowCell, highCell, height, direction,
                       wholeRowStep > 0 ? wholeRowStep : 1 / (high - low));
    }
    x = xNext;
}

inline void CoverageRaster::addAcrossCells(Cell *row, double low, double high, int lowCell, int highCell,
                                           int height, int direction, double step)
{
    // Each cell's share rounded, but the last but one takes what the others leave: the cells take exactly the
    // part's height between them.
    const double lowPart = low - lowCell;
    const int first = unitsOf(0.5 * step * (1 - lowPart) * (1 - lowPart), height);
    const double highPart = high - highCell + 1;
    const int last = unitsOf(0.5 * step * highPart * highPart, height);
    put(row[lowCell], first, direction);
    int given = first + last;
    if (highCell > lowCell + 2) {
        const int second = unitsOf(step * (1.5 - lowPart), height) - first;
        put(row[lowCell + 1], second, direction);
        const int middle = unitsOf(step, height);
        for (int cell = lowCell + 2; cell < highCell - 1; ++cell)
            put(row[cell], middle, direction);
        given += second + (highCell - lowCell - 3) * middle;
    }
    put(row[highCell - 1], height - given, direction);
    put(row[highCell], last, direction);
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
    if (aliased) {
        accumulateCentres(edge, ya, yb, band);
        return;
    }
    const double slope = edge.slope;
    unpaid += (yb - ya) * edge.rowMicros + kMicrosPerEdge;
    const std::size_t stride = std::size_t(area.width()) + kSpareCells;
    const int d = edge.direction;
    double x = edge.x;
    int y = int(ya);
    Cell *row = cells.data() + std::size_t(y - int(top)) * stride + 1;
    if (ya > y) {
        unpaid += kMicrosPerBentRow;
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
        const float perColumn = edge.perColumn * kFull, halfPerColumn = 0.5f * perColumn;
        for (; y < wholeEnd; ++y, row += stride) {
            const std::int64_t next = place + step;
            const std::int64_t low = std::min(place, next);
            const int cell = int(low >> 32);
            const float toBoundary = float(kCell - (low & (kCell - 1))) * kBack;
            const float before = std::min(span, toBoundary), after = span - before;
            const int first = int(perColumn * before * (toBoundary - 0.5f * before) + 0.5f);
            const int last = int(halfPerColumn * after * after + 0.5f);
            put(row[cell], first, d);
            put(row[cell + 1], kFull - first - last, d);
            put(row[cell + 2], last, d);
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
            const int right = unitsOf(std::clamp(middle, 0.0, 1.0), kFull);
            put(row[cell], kFull - right, d);
            put(row[cell + 1], right, d);
        }
        x += rows * slope;
        y += rows;
    }
    if (yb > y) {
        unpaid += kMicrosPerBentRow;
        addRowPart(row, x, slope, yb - y, d);
    }
    edge.x = x;
    edge.y0 = float(yb);
}

void CoverageRaster::accumulateCentres(Active &edge, double ya, double yb, int band)
{
    // The rows whose centres lie in (ya, yb]: a centre on the edge's bottom is inside, one on its top is not.
    const int top = band * kBandRows;
    const int first = int(floorOf(ya - 0.5)) + 1, end = int(floorOf(yb - 0.5)) + 1;
    const double xa = edge.x + (ya - double(edge.y0)) * edge.slope;
    unpaid += (end - first) * kMicrosPerRow + kMicrosPerEdge;
    const std::size_t stride = std::size_t(area.width()) + kSpareCells;
    const double width = area.width();
    Cell *row = cells.data() + std::size_t(first - top) * stride + 1;
    for (int y = first; y < end; ++y, row += stride) {
        const double centre = std::clamp(xa + (y + 0.5 - ya) * edge.slope, 0.0, width);
        put(row[floorOf(centre - 0.5) + 1], kFull, edge.direction);
    }
    edge.x = xa + (yb - ya) * edge.slope;
    edge.y0 = float(yb);
}

bool CoverageRaster::paintAll(QImage &image, QRgb premultipliedColor)
{
    for (int band = 0; band < bands(); ++band) {
        if (!paintBand(band, image, premultipliedColor))
            return false;
    }
    return true;
}

bool CoverageRaster::paintBand(int band, QImage &image, QRgb premultipliedColor, const QPoint &origin)
{
    if (refused)
        return false;
    if (band < nextBand || band >= bands())
        return true;
    const int top = band * kBandRows;
    const int rows = std::min(kBandRows, area.height() - top);
    const int width = area.width();
    const std::size_t stride = std::size_t(width) + kSpareCells;
    // Edges of bands skipped over that reach into this one are carried to its top as if painted.
    for (; nextBand < band; ++nextBand) {
        const float below = float(nextBand + 1) * kBandRows;
        forEachStored(nextBand, [&](const Edge &edge) {
            if (std::max(edge.y0, edge.y1) > below)
                active.push_back(activeOf(edge));
            return true;
        });
        unpaid += double(bandChains[std::size_t(nextBand)].edges) * kMicrosPerTakenEdge;
        unpaidEdges += int(bandChains[std::size_t(nextBand)].edges);
        if (unpaidEdges >= kEdgesPerPay && !pay())
            return false;
        for (Active &edge : active) {
            if (edge.y0 < below && edge.y1 > below) {
                edge.x += (below - edge.y0) * edge.slope;
                edge.y0 = below;
            }
        }
        active.erase(std::remove_if(active.begin(), active.end(),
                                    [&](const Active &edge) { return edge.y1 <= below; }),
                     active.end());
    }
    nextBand = band + 1;
    const Chain &chain = bandChains[std::size_t(band)];
    const int firstRow = area.top() + top, lastRow = firstRow + rows - 1;
    const bool carries = reachRows(carried, firstRow, lastRow), holds = reachRows(holding, firstRow, lastRow);
    if (active.empty() && chain.edges == 0 && !carries)
        return true;
    if (cells.size() < stride * kBandRows)
        cells.assign(stride * kBandRows, 0);
    // So many edges reach the band that a pixel's winding could pass what a cell's 32 bits hold: the cells are
    // summed into 64-bit windings every kMostNarrowEdges edges, fewer than could wrap them.
    const bool deep = active.size() + chain.edges > kMostNarrowEdges;
    if (deep)
        wide.assign(std::size_t(width) * std::size_t(rows), 0);
    std::size_t sinceFolded = 0;
    // The edges carried from bands above, then the band's own: each set up and stepped through the band's rows
    // where it is read, and kept only when it reaches into the bands below (few do: most edges of a finely
    // flattened outline are shorter than a band).
    auto stepped = [&] {
        if (deep && ++sinceFolded == kMostNarrowEdges) {
            foldCells(rows);
            sinceFolded = 0;
        }
        if (++unpaidEdges < kEdgesPerPay || pay())
            return true;
        dirtyCells = true;  // the band's cells are left as they are: reset clears them
        return false;
    };
    for (Active &edge : active) {
        accumulate(edge, band);
        if (!stepped())
            return false;
    }
    const float bottom = float(top + rows);
    active.erase(std::remove_if(active.begin(), active.end(), [&](const Active &edge) { return edge.y1 <= bottom; }),
                 active.end());
    unpaid += double(chain.edges) * kMicrosPerTakenEdge;
    const bool takenWhole = forEachStored(band, [&](const Edge &edge) {
        Active taken = activeOf(edge);
        accumulate(taken, band);
        if (taken.y1 > bottom)
            active.push_back(taken);
        return stepped();
    });
    if (!takenWhole)
        return false;

    if (deep)
        foldCells(rows);
    const bool opaque = qAlpha(premultipliedColor) == 255;
    for (int r = 0; r < rows; ++r) {
        Cell *row = cells.data() + std::size_t(r) * stride + 1;
        const int y = area.top() + top + r - origin.y();
        const bool inside = y >= 0 && y < image.height();
        auto *pixels = inside ? reinterpret_cast<quint32 *>(image.scanLine(y)) + (area.left() - origin.x()) : nullptr;
        const int deviceRow = area.top() + top + r;
        if (deep || ((carries || holds) &&
                     (reachRows(carried, deviceRow, deviceRow) || reachRows(holding, deviceRow, deviceRow)))) {
            paintWideRow(r, deviceRow, row, pixels, deep, premultipliedColor);
            continue;
        }
        Cell sum = row[-1];
        int x = 0;
        while (x < width) {
            // Outside the outline, where no edge left a cell, a span of cells is passed over at once.
            while (sum == 0 && x + kSpan <= width && untouched(row + x))
                x += kSpan;
            if (x >= width)
                break;
#if defined(__SSE2__)
            // Four cells summed at once, as a prefix sum within the register; four covered pixels of an opaque
            // colour (inside a filled outline, the most of its pixels) written in one store, any other four
            // blended together.
            if (x + 4 <= width) {
                __m128i cover = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + x));
                cover = _mm_add_epi32(cover, _mm_slli_si128(cover, 4));
                cover = _mm_add_epi32(cover, _mm_slli_si128(cover, 8));
                cover = _mm_add_epi32(cover, _mm_set1_epi32(int(sum)));
                _mm_storeu_si128(reinterpret_cast<__m128i *>(row + x), _mm_setzero_si128());
                sum = Cell(_mm_cvtsi128_si32(_mm_shuffle_epi32(cover, _MM_SHUFFLE(3, 3, 3, 3))));
                const __m128i full = _mm_set1_epi32(kFull);
                if (evenOdd) {
                    // The distance from the nearest even winding.
                    cover = _mm_and_si128(cover, _mm_set1_epi32(2 * kFull - 1));
                    const __m128i over = _mm_cmpgt_epi32(cover, full);
                    cover = _mm_or_si128(_mm_andnot_si128(over, cover),
                                         _mm_and_si128(over, _mm_sub_epi32(_mm_set1_epi32(2 * kFull), cover)));
                } else {
                    // |winding|, taken up to a whole pixel (the most negative value, its own negation, too).
                    const __m128i sign = _mm_srai_epi32(cover, 31);
                    cover = _mm_sub_epi32(_mm_xor_si128(cover, sign), sign);
                    const __m128i over = _mm_or_si128(_mm_cmpgt_epi32(cover, full),
                                                      _mm_cmplt_epi32(cover, _mm_setzero_si128()));
                    cover = _mm_or_si128(_mm_andnot_si128(over, cover), _mm_and_si128(over, full));
                }
                const __m128i levels = _mm_srli_epi32(
                    _mm_add_epi32(_mm_sub_epi32(_mm_slli_epi32(cover, 8), cover), _mm_set1_epi32(kFull / 2)),
                    kFullShift);
                if (opaque && pixels && _mm_movemask_epi8(_mm_cmpeq_epi32(cover, full)) == 0xffff) {
                    _mm_storeu_si128(reinterpret_cast<__m128i *>(pixels + x),
                                     _mm_set1_epi32(int(premultipliedColor)));
                } else if (pixels) {
                    blendFour(pixels + x, levels, premultipliedColor);
                }
                x += 4;
                continue;
            }
#endif
            sum += row[x];
            row[x] = 0;
            if (pixels)
                blendWinding(pixels[x], std::int32_t(sum), premultipliedColor, opaque);
            ++x;
        }
        row[-1] = row[width] = row[width + 1] = row[width + 2] = 0;
    }
    unpaid += double(rows) * width * kMicrosPerPixel;
    return pay();
}

void CoverageRaster::foldCells(int rows)
{
    const int width = area.width();
    const std::size_t stride = std::size_t(width) + kSpareCells;
    for (int r = 0; r < rows; ++r) {
        Cell *row = cells.data() + std::size_t(r) * stride + 1;
        std::int64_t *windings = wide.data() + std::size_t(r) * std::size_t(width);
        // The sum modulo 2^32 is the winding of the edges since the last fold, which fewer edges than could wrap it
        // left.
        Cell sum = row[-1];
        for (int x = 0; x < width; ++x) {
            sum += row[x];
            row[x] = 0;
            windings[x] += std::int32_t(sum);
        }
        row[-1] = row[width] = row[width + 1] = row[width + 2] = 0;
    }
    unpaid += double(rows) * width * kMicrosPerPixel;
}

void CoverageRaster::paintWideRow(int r, int y, Cell *row, quint32 *pixels, bool fromWide, QRgb premultipliedColor)
{
    const int width = area.width();
    const bool opaque = qAlpha(premultipliedColor) == 255;
    std::int64_t *windings = fromWide ? wide.data() + std::size_t(r) * std::size_t(width) : nullptr;
    Cell sum = row[-1];
    for (int x = 0; x < width; ++x) {
        std::int64_t winding;
        if (windings) {
            winding = windings[x];
        } else {
            sum += row[x];
            row[x] = 0;
            winding = std::int32_t(sum);
        }
        const int deviceX = area.left() + x;
        for (Held &from : carried) {
            if (from.pixels.contains(deviceX, y))
                winding += from.at(deviceX, y);
        }
        const auto kept = std::find_if(holding.begin(), holding.end(),
                                       [&](const Held &held) { return held.pixels.contains(deviceX, y); });
        if (kept != holding.end()) {
            kept->at(deviceX, y) += winding;
            continue;
        }
        if (pixels)
            blendWinding(pixels[x], winding, premultipliedColor, opaque);
    }
    row[-1] = row[width] = row[width + 1] = row[width + 2] = 0;
}

void CoverageRaster::blendWinding(quint32 &pixel, std::int64_t winding, QRgb premultipliedColor, bool opaque) const
{
    const std::int64_t odd = winding & (2 * kFull - 1);
    const std::int64_t cover =
        evenOdd ? std::min<std::int64_t>(odd, 2 * kFull - odd) : std::min<std::int64_t>(std::abs(winding), kFull);
    const quint32 level = quint32((cover * 255 + kFull / 2) >> kFullShift);
    if (level == 0)
        return;
    if (level == 255 && opaque) {
        pixel = premultipliedColor;
        return;
    }
    const quint32 source = level == 255 ? premultipliedColor : channelsTimes(premultipliedColor, level);
    pixel = source + channelsTimes(pixel, 255 - qAlpha(source));
}

}  // namespace ofd
