#pragma once
// A dashed line cut into its dashes as Qt's dasher cuts them, each handed to a LineOutline as an open subpath
// with the pen's caps and joins. The path is walked flattened in the outline's own space (device pixels under a
// matrix that keeps shapes), its curves stepped as the outline steps them (CurveSteps), and the dashes measured by
// the length of that walk in the pen's units: the pattern in multiples of the pen's width, from the dash offset,
// begun again at every subpath. A dash goes on round the corners it reaches, joined there; a dash of no length
// is a dot of round caps or a square of square caps, turned along the path there (nothing with flat caps).
//
// Nothing is held but the dash being walked: a path of a million dashed curves costs the memory of one dash, and
// the walk is paid as it goes, a few thousand pieces at a time, with the abort heard there.

#include <cstddef>
#include <functional>
#include <vector>

#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QTransform>

namespace ofd {

class CoverageRaster;
class CurveSteps;
class LineOutline;

class LineDash {
public:
    // The pen's pattern: every length of it, each at least 0, times the pen's width.
    static std::vector<double> patternOf(const QPen &pen);
    // Whether the pen draws dashes: a pattern that is not solid, of a period above nothing.
    static bool dashes(const QPen &pen);
    // Qt's painter strokes a pattern repeated more than kRepetitionLimit times across the part of the line's
    // bounds it draws (the path's control points' bounds, in its units, grown by the pen's width, within the
    // device) as a solid line at half its alpha: such dashes blur into one.
    static constexpr double kRepetitionLimit = 10000;
    static bool tooDense(const QPen &pen, const QRectF &controlBounds, const QTransform &matrix,
                         const QRectF &device);

    // What walking a piece of the flattened path costs; a piece handed on to the outline costs its segment's
    // outline besides (LineOutline::kMicrosPerSegment).
    static constexpr double kMicrosPerPiece = 0.02;
    static constexpr int kPiecesPerPay = 4096;
    // A walk ends with the element in which its dashes pass this many edges: a short path of millions of dashes
    // is handed on a part at a time, which the caller may paint between walks.
    static constexpr std::size_t kMostEdgesAWalk = std::size_t(1) << 16;
    using Pay = std::function<bool(double micros)>;

    // Dashes of the pen (its pattern, offset and width), handed to the outline (made for the same pen and matrix).
    LineDash(const QPen &pen, LineOutline &outline);

    // Walks the path's elements from `start`, `elements` of them unless it ends first (a curve whole) or its
    // dashes have given the raster kMostEdgesAWalk edges, adding the dashes met to the raster through the outline;
    // the dash walked last stays open for the next call.
    // Returns the element to go on from, the path's element count once it is walked; -1 once `pay` said no.
    int walk(const QPainterPath &path, int start, int elements, CoverageRaster &raster, const Pay &pay);
    // Adds the dash still open (the end of the path closes it).
    void finish();
    // The part of the device the dashes can show in: grown by how far a line's width, caps and miters reach, so
    // that a piece of the path wholly outside it paints nothing. Such pieces only carry the pattern on by their
    // length: a line reaching far beyond the page costs what its part on the page costs.
    void setShown(const QRectF &device);
    // Where the walk was cut (device pixels), the pixels `reach` around the point the dashes not yet added begin
    // at: there, and only there near the cut, the dashes added and those still to come can share pixels.
    std::vector<QRectF> openCuts(double reach) const;

private:
    // Starts a subpath at the point (the outline's space): the pattern from its offset again.
    void moveTo(const QPointF &at);
    // A dash of no length that the walk reached exactly at its subpath's end is a dot there, as anywhere else.
    void dotAtSubpathEnd();
    // The piece of a flattened curve walked: its steps and the piece's number among them (1..count()).
    struct OnCurve {
        const CurveSteps *curve = nullptr;
        int piece = 0;
    };
    // Walks on to the point along a straight piece (inCurve: a point inside a flattened curve), of that length
    // in the pen's units (below 0: the chord's): what of it lies outside the shown area is passed over.
    void pieceTo(const QPointF &to, bool inCurve, double length, const OnCurve &onCurve);
    // Walks on along the piece, its dashes handed to the outline.
    void dashAlong(const QPointF &to, bool inCurve, double length, const OnCurve &onCurve);
    // Goes on to the point without drawing: a dash open ends where it left, one still going on begins again there,
    // and the pattern goes on by the length.
    void passOver(const QPointF &to, double length);
    // Goes on with the dash to the point, beginning it in the outline at dashStart first; a dash ending there
    // inside a curve ends square to the curve's tangent `arrive`.
    void dashTo(const QPointF &to, bool inCurve, const QPointF &arrive = QPointF());
    // The piece's length in the pen's units.
    double penLength(const QPointF &d) const;
    bool paid();

    LineOutline &outline;
    std::vector<double> pattern;
    double period = 0;
    QRectF shown;  // in the outline's space; none: all of it
    int startIndex = 0;       // the element of the pattern each subpath starts in,
    double startDone = 0;     // and how far into it
    bool backToPen = false;   // the outline's space is not the pen's: lengths are mapped back
    QTransform fromOutline;   // the outline's space to the pen's units (its linear part)
    double flatness = 0;      // of the curves' steps, in the outline's space
    // Where the walk stands: the point, the pattern element and how much of it is left, whether it is a dash,
    // where that dash starts and whether it has begun in the outline.
    QPointF current;
    int index = 0;
    double left = 0;
    bool inDash = false;
    QPointF dashStart, dashLeave;  // dashLeave: the curve's tangent where the dash starts inside one
    QPointF lastAlong;             // the direction the last piece walked arrived in
    bool dashOpen = false;
    bool begun = false;  // the outline has begun on the raster
    // Pieces walked and handed on since the last payment.
    int walked = 0, handed = 0;
    const Pay *payer = nullptr;
    bool refused = false;
};

}  // namespace ofd
