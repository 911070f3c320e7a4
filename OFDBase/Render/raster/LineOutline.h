#pragma once
// The outline of a solid line of straight segments, made in device pixels and added edge by edge to a
// CoverageRaster as Qt's stroker makes it: each subpath walked along one side and back along the other (a closed one
// as two loops), a corner's outer side mitered or bevelled and its inner side taken through the corner's point, open
// ends capped flat or square: the outline Qt makes of such a line. No path is made: for a line a pixel or two
// wide, Qt's stroker building its outline costs more than adding the outline's edges.

#include <vector>

#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QTransform>

namespace ofd {

class CoverageRaster;

class LineOutline {
public:
    // Whether a line of the pen under the matrix is outlined here: a solid pen with flat or square caps and SVG's
    // miter joins (bevelled past their limit) or bevel joins, under a matrix that keeps shapes (the same scale both
    // ways within kAlike, no shear). Qt's round caps and joins are its own curves, left to it.
    static bool takes(const QPen &pen, const QTransform &matrix);
    static constexpr double kAlike = 0.01;

    LineOutline(const QPen &pen, const QTransform &matrix);
    // Whether the path (in the pen's units) is one outlined here: straight segments only, every subpath leaving
    // its first point on the device (Qt's stroker draws a subpath of one point its own way).
    bool fits(const QPainterPath &path) const;
    // Adds the outline of the path to the raster; returns the points added.
    double add(const QPainterPath &path, CoverageRaster &raster);
    // The caps of the path's open subpaths at their own ends, and of its subpaths of one point, in the path's units,
    // each a closed shape of its own, as Qt's stroker caps the path with the pen (nothing for flat caps): a line
    // outlined in runs with flat ends gets its caps at its real ends only, not at the seams between runs. A
    // subpath counts as closed where it ends at its start, as Qt's stroker joins it there. pixelsPerUnit: the
    // device pixels a unit of the path spans, which sets how finely a round cap's arc is stepped.
    static QPainterPath caps(const QPainterPath &path, const QPen &pen, double pixelsPerUnit);
    // What working out the outline of a segment costs (its corner's points), beyond adding its edges
    // (CoverageRaster::addTime): about a third of what Qt's stroker spends making a path of it.
    static constexpr double kMicrosPerSegment = 0.1;

private:
    // Adds the outline of the subpath gathered.
    void addSubpath();
    // Adds one side, walking the points forward or backward: as a loop when the subpath closes, else from its
    // start to its end's cap.
    void addSide(bool backward, bool closed);
    // Goes on from the current point to `to`, adding the edge.
    void lineTo(const QPointF &to);
    // The points of the corner at v, from the side's line along `in` to the one along `out`.
    void join(const QPointF &v, const QPointF &in, const QPointF &out);
    // The cap at the end v of a line going along `along`, from its left side to its right.
    void cap(const QPointF &v, const QPointF &along);

    double halfWidth;
    Qt::PenCapStyle capStyle;
    Qt::PenJoinStyle joinStyle;
    double miterLimit;
    QTransform matrix;
    std::vector<QPointF> points;  // the subpath being added (device pixels)
    CoverageRaster *target = nullptr;
    QPointF first, current;
    bool started = false;
    double added = 0;
};

}  // namespace ofd
