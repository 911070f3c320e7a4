#pragma once
// Paints filled outlines (a line's stroke outline) with antialiasing by accumulating each edge's signed area into
// the cells it crosses, then summing every row from left to right: the coverage of a pixel is the winding it
// lies in, taken up to 1 (the non-zero rule as Qt fills a stroke; outlines lying over one another cover once).
// The work is the cells the edges cross and the pixels of the rows painted, however many edges share a row:
// Qt's rasteriser keeps each row's cells in a list it walks for every cell it records, so a hatch of thousands of
// lines, or hundreds of rings, costs it the square of the edges on a row. The whole outline is blended once, in
// one layer of its colour, whatever its parts lie over.
//
// The rows are painted in bands, kBandRows high, so that a dear outline is drawn in pieces with a look at the
// abort between them; each band's price is known before it is painted (bandTime).

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QRect>
#include <QRgb>
#include <QTransform>

namespace ofd {

class CoverageRaster {
public:
    // Paints within the area (device pixels).
    explicit CoverageRaster(const QRect &area = QRect()) { reset(area); }
    // Starts again on the area, with nothing added: the memory of earlier outlines is kept for the next (a fresh
    // block costs a fault for every page of it).
    void reset(const QRect &area);
    // Gives back the memory held once it is past this many edges.
    void trim();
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
    // The microseconds adding that many points spends.
    static double addTime(double points) { return points * kMicrosPerPoint; }

    int bands() const { return int(bandMicros.size()); }
    // The microseconds painting a band costs: its edges' rows and cells, and its pixels.
    double bandTime(int band);
    // Paints the band onto the image (premultiplied ARGB32) in the colour (premultiplied, its alpha the
    // opacity). Bands are painted in order, each once.
    void paintBand(int band, QImage &image, QRgb premultipliedColor);

    static constexpr int kBandRows = 32;
    // About what adding and painting the outline of the line costs, before it is made: the two sides of each of
    // its segments (device pixels under the matrix, within the area) and the pixels of the area they span.
    static double lineTime(const QPainterPath &line, const QTransform &matrix, const QRectF &area);
    // The microseconds painting an edge's part that many rows high costs, moving that many columns a row, beyond
    // its setup in the band.
    static double rowsTime(double rows, double across);
    // What each step costs (ofd_thin_lines_bench, ofd_blended_lines_bench): a row of an edge that stays in one
    // cell, a row where it moves on (or an end of it), a cell it crosses along a row, a row of an edge moving
    // between an eighth of a cell and a cell a row, taking it up again in a band, a pixel summed and blended, a
    // point added.
    static constexpr double kMicrosPerRow = 0.0015, kMicrosPerBentRow = 0.02, kMicrosPerCell = 0.001,
                            kMicrosPerSteppedRow = 0.0024, kMicrosPerEdge = 0.003, kMicrosPerPixel = 0.0015,
                            kMicrosPerPoint = 0.03;

private:
    struct Edge {
        float x0, y0, y1;  // its top and its rows, in the area's own pixels
        float direction;   // +1 going down in the outline, -1 going up
        double slope;      // columns it moves a row
    };
    // The edge (area pixels) with its sides cut to the area's columns.
    void addEdge(double x0, double y0, double x1, double y1);
    void addInColumns(double x0, double y0, double x1, double y1, float direction);
    // An edge reaching into the band being painted, with its place carried from band to band so that it is set
    // up once, not again in every band it crosses.
    struct Active {
        double x;             // where the edge is at the top of its rows still to paint (area pixels)
        double slope;         // columns it moves a row
        // Of an edge moving a fair part of a cell a row, but less than one: its move a row in fixed point (0 for
        // another edge), and its direction for each column it moves.
        std::int64_t step;
        float perColumn;
        float y0, y1;  // its rows still to paint
        float direction;
    };
    // The edge set up to be painted from its top.
    static Active activeOf(const Edge &edge);
    // Adds the edge's area over its rows within the band (band rows) into the band's cells, and carries it to the
    // band's bottom.
    void accumulate(Active &edge, int band);
    // Adds the area of the edge's part dy rows high starting at x (area pixels) into the row's cells, in any
    // number of cells, and moves x to the part's end (wholeRowStep: 1 / |slope| for a whole row, worked out once
    // for the edge; 0 to work out the share of the part's height a column here).
    static void addRowPart(float *row, double &x, double slope, double dy, float direction,
                           double wholeRowStep = 0);
    // Adds a part reaching into more than two cells, from low to high (area pixels; d: its height times its
    // direction; step: the share of its height for each column it moves, 1 / (high - low)).
    static void addAcrossCells(float *row, double low, double high, int lowCell, int highCell, float d,
                               double step);

    QRect area;
    // The edges of each band its tops lie in, in the order they came: a band's edges are read in a run when it is
    // painted, not gathered from all the outline's. The bands' memory is kept for the next outline.
    std::vector<std::vector<Edge>> bandEdges;
    std::vector<double> bandMicros;  // what painting each band's edges costs
    // For each band, how much more (or less) the edges crossing whole bands cost in it than in the band before;
    // emptied once summed into bandMicros.
    std::vector<double> wholeBandChanges;
    std::vector<Active> active;  // edges reaching into the band being painted
    // A band's rows, each of a spare cell on the left, a cell for each column, and three on the right that take what
    // edges along the right side leave (no pixel sums them).
    std::vector<float> cells;
    static constexpr int kSpareCells = 4;
    // The least cells an edge moves a row for its rows to be added without looking for the rows it crosses in.
    static constexpr double kLeastSlopeCrossing = 0.125;
    int nextBand = 0;
};

}  // namespace ofd
