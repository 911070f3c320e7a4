#pragma once
// A line cut into runs of its segments, so that a stroke too dear to hand Qt in one call is stroked as many calls,
// each priced and charged before it is made, with the abort heard between them. Only the run being handed out is
// built: the stroker's outline, its flattening and its rasterising are made a run at a time.
//
// Runs are cut inside a segment, never at a corner, so that every join is made as the whole stroke makes it: a
// straight segment at a point along it, a curve at its middle. There the two runs' butt ends meet edge to edge
// (round and square ends overlap within the line's width, which blends a seam within antialiasing). A closed
// subpath that is cut starts in the middle of its first segment, so that its first corner is joined too. A
// dashed line is cut in the middle of a gap and the next run goes on in the dash pattern from there: the runs
// draw the dashes the whole line draws. Qt's dasher measures dashes along straight lines, its curves flattened
// first; a dashed line's curves are flattened here the same way, so that distances along it are Qt's, each as the
// walk reaches it: the whole line is never held flattened.

#include <functional>
#include <vector>

#include <QPainterPath>
#include <QPointF>
#include <QTransform>

namespace ofd {

class LineRuns {
public:
    // pattern: the dash pattern in the path's units, on and off in turn (an even count; empty for a solid line);
    // offset: where in the pattern each subpath starts, in the path's units; flatness: how far a dashed line's
    // curves may stray from the lines they are flattened to, in the path's units (dashFlatness).
    // pay: given the elements flattened, kElementsPerPay at a time, as the walk flattens them; once it says no,
    // no run is handed out any more.
    LineRuns(const QPainterPath &path, std::vector<double> pattern = {}, double offset = 0,
             double flatness = kDasherFlatness, const std::function<bool(int elements)> &pay = {});
    static constexpr int kElementsPerPay = 20'000;

    // What Qt's dasher flattens curves to: half a unit of the coordinates it strokes in. A painter strokes a
    // path in its own units with that flatness shrunk by the matrix's scale; QPainterPathStroker takes it whole.
    static constexpr double kDasherFlatness = 0.5;
    static double dashFlatness(const QTransform &matrix);
    // The path with its curves flattened as Qt's dasher flattens them (a curve halved until its control points lie
    // within `flatness` of its chord, nine times at most); lines and moves stay as they are.
    static QPainterPath flattened(const QPainterPath &path, double flatness,
                                  const std::function<bool(int elements)> &pay = {});
    // Walks the path flattened so, one curve at a time, handing on each point in order (a move's, and each line's
    // end); with `pay`, told the elements walked kElementsPerPay at a time, the walk ending once it says no.
    static void walkFlattened(const QPainterPath &path, double flatness,
                              const std::function<void(const QPointF &point, bool move)> &point,
                              const std::function<bool(int elements)> &pay = {});
    // The points after p1 of the curve's flattening so, appended to the lines.
    static void flattenCurve(const QPointF &p1, const QPointF &p2, const QPointF &p3, const QPointF &p4,
                             double flatness, std::vector<QPointF> &lines);

    struct Run {
        QPainterPath path;
        double offset = 0;  // where in the pattern the run starts, in the path's units
        double units = 0;   // the segments, and the dashes of a dashed line, it holds
    };
    // The next run: whole subpaths while they fit in about `units` units (segments, and dashes of a dashed line),
    // else a part of one (at least a part of one segment, or up to the next gap). False once all is handed out.
    bool next(double units, Run &run);
    // Hands the last run out again, to be cut smaller.
    void back() { state = last; }
    bool done() const { return state.start >= path.elementCount(); }

    // The units of the whole line.
    double units() const;

private:
    // One element's segment: a line from a to b, or a cubic curve through c1 and c2.
    struct Segment {
        QPointF a, c1, c2, b;
        bool curve = false;
        double length() const;
        // The part before and after the parameter t (0..1).
        Segment before(double t) const;
        Segment after(double t) const;
        void appendTo(QPainterPath &path) const;
    };
    // A place along the path: an element, and of a dashed line's curve the line of its flattening.
    struct Place {
        int index = 0;
        int line = 0;
    };
    struct State {
        int start = 0;        // the element that moves to the subpath being walked
        int end = 0;          // one past its last element, once it is cut
        Place place;          // the next segment of it (of `turned` when walking that)
        bool inTurned = false;
        bool cut = false;     // a part of the subpath was handed out: runs end where it ends
        double along = 0;     // path units walked from the subpath's start
        bool inside = false;  // the walk stands inside a segment: `rest` is what is left of it
        Segment rest;
    };

    // One past the last element of the subpath that starts at `start`.
    int subpathEnd(int start) const;
    // The segment at the place (in `turned` or the path), the place moved on past it.
    Segment segmentAt(const QPainterPath &source, Place &place) const;
    // The lines a dashed line's curve at that element is flattened to, its last point the curve's end.
    const std::vector<QPointF> &linesOf(int index) const;
    // Its units, counted until they pass the limit.
    double subpathUnits(int start, int end, double limit) const;
    double segmentUnits(double length) const;
    // Whether the subpath from start to end closes on itself (Qt joins its ends).
    bool closes(int start, int end) const;
    // The same subpath begun in the middle of its first segment and ended there.
    QPainterPath turnedAt(int start, int end) const;
    // Where to cut a segment of that length begun `along` units into its subpath, past `least` of it: a point
    // within (0, length), or -1 when none is wanted there (a dashed line not in a gap inside it).
    double cutPoint(double along, double length, double least) const;
    double patternAt(double along) const;

    QPainterPath path;
    std::vector<double> pattern;
    double flatness;
    std::function<bool(int elements)> pay;
    // The curve flattened last, its lines, the elements flattened since the last payment, and whether a payment
    // was refused.
    mutable int flattenedCurve = -1;
    mutable std::vector<QPointF> curveLines;
    mutable int unpaidElements = 0;
    mutable bool stopped = false;
    double period = 0;
    double offset = 0;
    bool gaps = false;  // the pattern has gaps to cut in
    QPainterPath turned;
    int turnedStart = -1;  // the subpath `turned` was made of
    State state, last;
};

}  // namespace ofd
