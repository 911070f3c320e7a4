#pragma once
// The outline of a solid line, made as Qt's stroker makes it and added edge by edge to a CoverageRaster: each
// subpath walked along one side and back along the other (a closed one as two loops), a corner's outer side
// mitered, bevelled or rounded and its inner side taken through the corner's point wherever the sides' lines cross
// beyond a neighbouring corner, open ends capped flat, square or round. No path is made: for a line a pixel or two
// wide, Qt's stroker building its outline costs more than adding the outline's edges.
//
// Curves are flattened where the outline is made, finely enough that its edges stay within kFlatness of the true
// offset (Qt offsets a curve with curves of its own, a third of a pixel off for a wide line), and their points are
// joined round: the outline of a polyline that close to the curve is that close to the curve's. Under a matrix that
// keeps shapes the outline is made in device pixels; under any other (a pen's circle becomes an ellipse on the
// device) it is made in the pen's own units and each point mapped to the device, as the painter strokes such a pen.

#include <vector>

#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QRectF>
#include <QTransform>

namespace ofd {

class CoverageRaster;

class LineOutline {
public:
    // Whether a line of the pen under the matrix is outlined here: any pen (any width, cap, join and miter limit;
    // a cosmetic pen or one of no width its width or a pixel wide on the device) under an affine matrix of finite
    // entries, a dashed pen's dashes each given as a subpath of its own (LineDash).
    static bool takes(const QPen &pen, const QTransform &matrix);
    // How far two scales may differ, or a matrix shear, for it to keep shapes: outlined in device pixels.
    static constexpr double kAlike = 0.01;
    // How far (device pixels) the outline of a curve strays at most from the curve's true offset.
    static constexpr double kFlatness = 0.1;

    LineOutline(const QPen &pen, const QTransform &matrix);
    // Adds the outline of the path to the raster; returns the points added.
    double add(const QPainterPath &path, CoverageRaster &raster);
    // Adds the outline of a run of the path's segments (a curve is one) from the element `start`, about
    // `segments` of them: whole subpaths while they fit, else a part of one cut inside a segment (a straight one
    // at its middle, a curve at its middle parameter), never at a corner, so that every corner is joined as the
    // whole line joins it and the runs' ends meet flat there; a closed subpath so cut begins and ends in the
    // middle of its first segment. The pen's caps come at the subpaths' own ends, the ends where a run is cut
    // are flat: the runs meet edge to edge there and cover together what the whole covers. Only a
    // run is held: a line of a million segments is outlined a run at a time, the abort heard between runs.
    // Returns the element to go on from (the one cut inside, whose rest the next run begins with); the path's
    // element count once it is walked.
    int addRun(const QPainterPath &path, int start, int segments, CoverageRaster &raster);
    // The device bounds of the flat ends of runs whose other side is not outlined yet: where the last run was cut
    // (none when it ended at a subpath's end), and the start of a closed subpath walked in runs until the run
    // that closes it.
    std::vector<QRectF> openCuts() const;
    // Where the subpath gathered and not yet added to the raster begins (the outline's space); false when none is.
    bool gatheredStart(QPointF &at) const;

    // The outline of a path given a piece at a time, as add takes it whole: begin, then moves and lines in the
    // pen's units (or in the space the outline is made in, a flattened curve's inner points joined round), then
    // end, which adds the last subpath and returns the points added since begin. A subpath's outline is added
    // when the next one begins: only the subpath being given is held.
    void begin(CoverageRaster &raster);
    void pathMoveTo(const QPointF &point);
    void pathLineTo(const QPointF &point);
    // A subpath begun or ended inside a curve (a dash's ends) is offset there along the curve's tangent
    // (`leave`, `arrive`; none: along its first or last piece).
    void outlineMoveTo(const QPointF &at, const QPointF &leave = QPointF());
    void outlineLineTo(const QPointF &to, bool inCurve, const QPointF &arrive = QPointF());
    // The subpath goes on from its last point along the tangent (a curve begins there): a corner there is joined
    // along it.
    void outlineLeaveAlong(const QPointF &tangent);
    double end();
    // From the pen's units to the space the outline is made in (device pixels, or the pen's own units under a
    // matrix that does not keep shapes), and kFlatness there.
    const QTransform &outlineMatrix() const { return toOutline; }
    // From the outline's space to device pixels.
    const QTransform &deviceMatrix() const { return toDevice; }
    double outlineFlatness() const { return flatness; }
    // What working out the outline of a segment costs (its corner's points), beyond adding its edges (which the
    // raster pays for itself as it takes them): about a third of what Qt's stroker spends making a path of it.
    static constexpr double kMicrosPerSegment = 0.1;

private:
    // A point of the subpath being added (in the space the outline is made in); whether it lies inside a
    // flattened curve, where it is joined round whatever the pen's join; and at a curve's end there, its tangent
    // (of unit length) arriving or leaving, which its outline is offset along rather than along the chord.
    struct Vertex {
        QPointF at;
        bool inCurve;
        QPointF arrive, leave;
    };
    // The direction (of unit length) and the length of a piece of the subpath, from a point to the next.
    struct Piece {
        QPointF along;
        double length;
    };
    // One segment of a path given, in the pen's units: a line from a to b, or a cubic curve through c1 and c2.
    struct Segment {
        QPointF a, c1, c2, b;
        bool curve;
    };
    // The segment that the element at `index` ends, and the elements it spans.
    static Segment segmentAt(const QPainterPath &path, int index);
    static int elementsOf(const QPainterPath &path, int index);
    // Whether the segment has a middle apart from its ends, where a run may be cut; and its halves there (a
    // line's at its middle, a curve's at its middle parameter).
    static bool splits(const Segment &segment);
    static void halve(const Segment &segment, Segment &before, Segment &after);
    // Goes on along the segment from its start, the subpath's last point.
    void segmentTo(const Segment &segment);
    // Goes on along the path's elements [from, to).
    void addElements(const QPainterPath &path, int from, int to);
    // A subpath too long for a run, walked in runs: one past its last element, the element after the segment cut
    // last, the part of that segment left for the next run, and of a closed subpath the first half of its first
    // segment, which ends it.
    struct Cut {
        bool active = false;
        int end = 0, next = 0;
        bool hasRest = false;
        Segment rest{};
        bool closes = false;
        Segment closing{};
    };
    Cut cut;
    // Notes a point of the path given (the pen's units): of a subpath still at its first point, the first piece
    // Qt's stroker sees (its points not equal as Qt compares them), however short, is kept in `tiny`.
    void seen(const QPointF &p);
    // Adds the point to the subpath gathered, unless it is where the last one is.
    void pointTo(const QPointF &at, bool inCurve);
    // Adds the cubic Bézier curve from the last point through the control points (in the outline's space).
    void curveTo(const QPointF &c1, const QPointF &c2, const QPointF &end);
    // Notes that the subpath goes on from its last point along the tangent: where it turns there no more than
    // kSmoothSine, it has no corner there. Returns whether it went on smoothly.
    bool leave(const QPointF &tangent);
    static bool smoothly(const QPointF &in, const QPointF &out);
    static constexpr double kSmoothSine = 0.02;
    // Adds the outline of the subpath gathered; a subpath that stays at one point is capped in `tiny`'s direction
    // when it has one (Qt's stroker sees a segment there, however short).
    void addSubpath(const QPointF &tiny);
    // Adds one side, walking the points forward or backward: as a loop when the subpath closes, else from its
    // start to its end's cap.
    void addSide(bool backward, bool closed);
    // Goes on from the current point to `to` (in the outline's space), adding the edge.
    void lineTo(const QPointF &to);
    // The points of the corner at v, from the side's line along `in` to the one along `out`: the pieces either side
    // of that length.
    void join(const QPointF &v, const Piece &in, const Piece &out, bool inCurve);
    // The points of an arc round v from v + from, turning by the angle (radians, negative clockwise as the
    // side turns right), the last excluded.
    void arc(const QPointF &v, const QPointF &from, double angle);
    // The cap at the end v of a line going along `along`, from its left side to its right.
    void cap(const QPointF &v, const QPointF &along);
    // Ends the loop of edges begun, back at its first point.
    void closeLoop();

    double halfWidth;  // in the outline's space
    Qt::PenCapStyle capStyle;
    Qt::PenJoinStyle joinStyle;
    double miterLimit;
    QTransform toOutline;       // from the path's units to the space the outline is made in
    QTransform toDevice;        // from that space to device pixels
    bool mapsToDevice = false;  // whether toDevice is more than the identity
    double flatness;            // kFlatness in the outline's space
    double samePoint;           // points closer than this (across and down together) are one
    double arcStep;             // the angle of an arc's step whose chord strays at most kFlatness from the arc
    double leastMeetingCosine;  // a round join turning less (its cosine more) goes on to where its lines cross
    std::vector<Vertex> points;
    QPointF arriving, leaving;  // the directions the subpath arrives at its last point in and leaves its first
    QPointF tiny, last;         // the first piece seen (outline's space) and the last point (pen's units)
    std::vector<Piece> pieces;
    bool walkingBack = false;  // the side being added is walked from the subpath's end back to its start
    bool flatStart = false, flatEnd = false;  // the subpath gathered begins or ends where a run is cut: no cap
    // The device bounds of the last subpath's flat ends, and of the open cuts.
    QRectF flatEndBounds, flatStartBounds, cutEnd, loopStart;
    CoverageRaster *target = nullptr;
    QPointF first, current;  // device pixels
    bool started = false;
    double added = 0;
};

}  // namespace ofd
