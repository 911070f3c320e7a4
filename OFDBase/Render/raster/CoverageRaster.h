#pragma once
// Paints filled outlines (a line's stroke outline, a fill) with antialiasing by accumulating each edge's signed area
// into the cells it crosses, then summing every row from left to right: the coverage of a pixel is the winding it
// lies in, taken up to 1 (the non-zero rule as Qt fills a stroke; outlines lying over one another cover once), or
// its distance from the nearest even winding (the even-odd rule). Without antialiasing each edge leaves its whole
// winding in the cell of the first pixel whose centre lies right of it, so that a pixel is covered whole where
// its centre lies inside, as Qt fills without antialiasing.
// Cells count in integers (fixed point, as FreeType's smooth rasteriser keeps them) and an edge's rows start and
// end on a grid of kRowSteps a pixel, so every row part leaves exactly its height in the row's sum: the winding
// is exact whatever number of edges lie over one another (thousands of stacked rings leave nothing inside them).
// The work is the cells the edges cross and the pixels of the rows painted, however many edges share a row:
// Qt's rasteriser keeps each row's cells in a list it walks for every cell it records, so a hatch of thousands of
// lines, or hundreds of rings, costs it the square of the edges on a row. The whole outline is blended once, in
// one layer of its colour, whatever its parts lie over.
//
// The rows are painted in bands, kBandRows high. The raster counts its work as it does it (edges added, rows
// stepped, cells crossed, pixels summed) and hands it to its payer every kEdgesPerPay edges added or stepped and
// after each band's pixels: the payer charges it and looks at the abort there, so no pass over an outline goes
// unpaid or deaf, and nothing is priced before it is done.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QRect>
#include <QRgb>
#include <QTransform>

#include "LargePages.h"

namespace ofd {

class CoverageRaster {
public:
    // Paints within the area (device pixels).
    explicit CoverageRaster(const QRect &area = QRect()) { reset(area); }
    // Starts again on the area, with nothing added, the payer dropped and the non-zero rule antialiased: the memory
    // of earlier outlines is kept for the next (a fresh block costs a fault for every page of it). With
    // `carryHeld`, the windings the last painting held (hold) are added to the next painting's there.
    void reset(const QRect &area, bool carryHeld = false);
    // Pixels (device) whose windings the next painting keeps, adding them to those it carries there, instead of
    // blending them: an outline painted in parts, whose parts meet inside those pixels, covers them as the whole
    // would once the part that completes them is painted (blended once, not once for each part). Any number of
    // areas, each added once.
    void hold(const QRect &pixels);
    // How the winding of the outlines added becomes a pixel's coverage when painted.
    void setRule(Qt::FillRule rule, bool antialiased)
    {
        evenOdd = rule == Qt::OddEvenFill;
        aliased = !antialiased;
    }
    // Takes the microseconds of work done since the last payment; false: the raster is to stop. From then on it
    // adds no edge and paints no band until reset (an outline cut short is not to be painted: its winding is
    // open).
    using Pay = std::function<bool(double micros)>;
    void setPay(Pay pay) { payer = std::move(pay); }
    bool stopped() const { return refused; }
    static constexpr int kEdgesPerPay = 4096;
    // What painting the edges added since the reset will cost, counted from their rows and cells as they are
    // added, with the pixels of the bands they span: what a caller keeps room for before adding more.
    double owed() const;
    // Gives back the memory held once it is past this many edges.
    void trim();
    // The edges stored since the last reset (those within the area's rows).
    std::size_t edges() const { return storedEdges; }
    static constexpr std::size_t kMostKeptEdges = 1 << 18;

    // Adds the closed polygon's edges (device pixels). Parts beyond the area's sides keep their winding for the
    // pixels within it; parts above and below it are dropped.
    void addPolygon(const QPolygonF &polygon);
    // Adds an edge of closed outlines (device pixels), as addPolygon adds each of its polygon's: every outline
    // added so must close.
    void addSide(const QPointF &from, const QPointF &to)
    {
        addEdge(from.x() - area.left(), from.y() - area.top(), to.x() - area.left(), to.y() - area.top());
    }
    // Adds the closed subpaths of the outline under the matrix (to device pixels), its curves flattened as Qt's
    // rasteriser flattens a fill's (to a quarter pixel: toSubpathPolygons twice as fine), without making its
    // polygons; returns the points added.
    double addPath(const QPainterPath &outline, const QTransform &matrix);

    // The area painted within (device pixels).
    const QRect &bounds() const { return area; }
    int bands() const { return int(bandChains.size()); }
    // Paints the band onto the image (premultiplied ARGB32, its top-left pixel the device's `origin`) in the colour
    // (premultiplied, its alpha the opacity), paying as it goes; false once the payer said stop. Bands are painted
    // in order, each once. Painted in opaque black onto a transparent image, the band's alpha is its coverage.
    bool paintBand(int band, QImage &image, QRgb premultipliedColor, const QPoint &origin = QPoint());
    // Paints every band holding edges; false once the payer said stop.
    bool paintAll(QImage &image, QRgb premultipliedColor);

    static constexpr int kBandRows = 32;
    // What each step costs (ofd_thin_lines_bench, ofd_blended_lines_bench, ofd_painter_prices_bench): a row of an
    // edge that stays in one cell, a row where it moves on (or an end of it), a cell it crosses along a row, a row
    // of an edge moving between an eighth of a cell and a cell a row, taking it up again in a band, a pixel summed
    // and blended, an edge added (into memory that may be fresh: its first touch faults), and read back in the band
    // its top lies in (set up where it is read, and copied only if it reaches into the next band).
    static constexpr double kMicrosPerRow = 0.0015, kMicrosPerBentRow = 0.02, kMicrosPerCell = 0.001,
                            kMicrosPerSteppedRow = 0.0024, kMicrosPerEdge = 0.003, kMicrosPerPixel = 0.0015,
                            kMicrosPerAddedEdge = 0.03, kMicrosPerTakenEdge = 0.01;
    // The microseconds stepping an edge's part that many rows high costs, moving that many columns a row.
    static double rowsTime(double rows, double across);

private:
    // An edge as the outline goes along it, from (x0, y0) to (x1, y1), in the area's own pixels (y on the grid of
    // kRowSteps): its direction is whether it goes down. Sixteen bytes, so that an outline of millions of edges
    // fills (and faults in) as little fresh memory as it can.
    struct Edge {
        float x0, y0, x1, y1;
    };
    // A cell: the signed area edges leave in it, kFull a whole pixel. Added modulo 2^32, so that only the sum a
    // pixel takes need fit, not each cell on the way: a winding below 2^17, which the edges reaching a band bound.
    using Cell = std::uint32_t;
    static constexpr int kFullShift = 14;
    static constexpr int kFull = 1 << kFullShift;
    // A band reached by more edges than this (a winding past 2^17 possible: hundreds of thousands of outlines
    // stacked) sums its cells into 64-bit windings every so many edges, and is painted from those.
    static constexpr std::size_t kMostNarrowEdges = std::size_t(1) << 16;
    std::vector<std::int64_t> wide;  // such a band's windings, a pixel each
    // Adds the prefix sums of the band's rows of cells into `wide`, clearing the cells.
    void foldCells(int rows);
    // Pixels held (device) and their windings, kept at the painting under way, and those carried into it: a
    // pixel's winding is kept in the first area holding it.
    struct Held {
        QRect pixels;
        std::vector<std::int64_t> windings;
        std::int64_t &at(int x, int y)
        {
            return windings[std::size_t(y - pixels.top()) * std::size_t(pixels.width()) + std::size_t(x - pixels.left())];
        }
    };
    std::vector<Held> holding, carried;
    // Whether any of the areas reaches into the rows.
    static bool reachRows(const std::vector<Held> &areas, int top, int bottom);
    // Paints the band's row r (image row y, its pixels from `pixels`, null outside the image) one pixel at a time
    // from 64-bit windings: from `wide`, or the row's cells; adding what is carried and keeping what is held.
    void paintWideRow(int r, int y, Cell *row, quint32 *pixels, bool fromWide, QRgb premultipliedColor);
    // Blends the pixel at the coverage of the winding (kFull a whole pixel), by the rule.
    void blendWinding(quint32 &pixel, std::int64_t winding, QRgb premultipliedColor, bool opaque) const;
    // An edge's ends are put on a grid of this many steps a pixel down, so that edges meeting at a point share
    // their rows' heights exactly.
    static constexpr double kRowSteps = 256;
    // The edge (area pixels) with its sides cut to the area's columns.
    void addEdge(double x0, double y0, double x1, double y1);
    void addInColumns(double x0, double y0, double x1, double y1, int direction);
    // An edge reaching into the band being painted, with its place carried from band to band so that it is set
    // up once, not again in every band it crosses.
    struct Active {
        double x;             // where the edge is at the top of its rows still to paint (area pixels)
        double slope;         // columns it moves a row
        // Of an edge moving a fair part of a cell a row, but less than one: its move a row in fixed point (0 for
        // another edge), and its direction for each column it moves.
        std::int64_t step;
        float perColumn;  // 1 over the columns it moves a row
        float y0, y1;  // its rows still to paint
        int direction;
        float rowMicros;  // what stepping a row of it costs (rowsTime)
    };
    // The edge set up to be painted from its top.
    static Active activeOf(const Edge &edge);
    // The band its top lies in.
    std::size_t bandOf(const Edge &edge) const;
    // Adds the edge's area over its rows within the band (band rows) into the band's cells, and carries it to the
    // band's bottom.
    void accumulate(Active &edge, int band);
    // The same without antialiasing: the edge's whole winding in each row whose centre it spans, in the cell of the
    // first pixel whose centre lies right of it. A centre on an edge counts as lying above it and left of it, as Qt
    // fills a rectangle: a rectangle from 1.5 to 4.5 covers pixels 2 to 4.
    void accumulateCentres(Active &edge, double ya, double yb, int band);
    // Adds the area of the edge's part dy rows high starting at x (area pixels) into the row's cells, in any
    // number of cells, and moves x to the part's end (wholeRowStep: 1 / |slope| for a whole row, worked out once
    // for the edge; 0 to work out the share of the part's height a column here). The cells take exactly the
    // part's height (in kFull a row) times its direction between them.
    static void addRowPart(Cell *row, double &x, double slope, double dy, int direction, double wholeRowStep = 0);
    // Adds a part reaching into more than two cells, from low to high (area pixels; height: its height in cell
    // units; step: the share of its height for each column it moves, 1 / (high - low)).
    static void addAcrossCells(Cell *row, double low, double high, int lowCell, int highCell, int height,
                               int direction, double step);

    QRect area;
    // The edges of each band its tops lie in, in the order they came: a band's edges are read in a run when it is
    // painted, not gathered from all the outline's. They are kept in blocks of a page each, each band a chain of
    // them, so that storing an edge never copies those before it (a band's vector growing by doubling would copy
    // its edges again and again). The blocks are carved from slabs of large pages (LargePages), filled with a fault
    // or two a slab rather than one for every 4 KB (on a virtual machine the faults of fresh memory cost more than
    // storing the edges), kept for the next outline and, once given back, for the next page.
    struct Block {
        static constexpr int kEdges = 255;
        Edge edges[kEdges];
        int count;
        Block *next;  // the band's next block
    };
    static constexpr std::size_t kBlocksPerSlab = largepages::kPageBytes / sizeof(Block);
    std::vector<largepages::Block> slabs;
    std::size_t usedBlocks = 0;
    // A block not yet used since the reset, from a new slab if every one is in use.
    Block &freshBlock();
    struct Chain {
        Block *first = nullptr, *last = nullptr;
        std::size_t edges = 0;
    };
    std::vector<Chain> bandChains;
    void store(std::size_t band, const Edge &edge);
    // Calls visit with each edge stored in the band, in order, while it returns true; false if it stopped.
    template <typename Visit>
    bool forEachStored(int band, Visit visit) const
    {
        for (const Block *block = bandChains[std::size_t(band)].first; block; block = block->next) {
            for (int e = 0; e < block->count; ++e) {
                if (!visit(block->edges[e]))
                    return false;
            }
        }
        return true;
    }
    // Work done and not yet paid, and what it is handed to.
    Pay payer;
    double unpaid = 0;
    int unpaidEdges = 0;
    bool refused = false;
    // Hands the work counted to the payer (every kEdgesPerPay edges and after each band); false once it said stop.
    bool pay();
    // What painting the edges added and not painted will cost: their rows and cells, and the bands they span.
    double owedRows = 0;
    int firstOwedBand = -1, lastOwedBand = -1;
    bool dirtyCells = false;  // a band's painting stopped with its cells not summed
    std::vector<Active> active;  // edges reaching into the band being painted
    // A band's rows, each of a spare cell on the left, a cell for each column, and three on the right that take what
    // edges along the right side leave (no pixel sums them).
    std::vector<Cell> cells;
    static constexpr int kSpareCells = 4;
    // The least cells an edge moves a row for its rows to be added without looking for the rows it crosses in.
    static constexpr double kLeastSlopeCrossing = 0.125;
    int nextBand = 0;
    std::size_t storedEdges = 0;
    bool evenOdd = false, aliased = false;
};

}  // namespace ofd
