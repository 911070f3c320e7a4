#pragma once
// Where the canvas has laid its pages out: a run of consecutive pages placed in rows of one or two, the rows
// from the top down. The rows' tops only grow, so the pages at a point or in a rectangle are found by a
// binary search over the rows: a look-up costs the same in a document of 100,000 pages as in one of ten.
//
// The rows' tops are 64-bit: a long document at a high zoom is taller than the int range (100,000 pages at
// 6400 % some 7 * 10^9 pixels). The rectangles and points the look-ups take and give are ints in a frame
// whose top lies at `origin` in the document (0 unless set): the caller keeps the origin near what it shows,
// so that the pages near it have rectangles of their own, wherever in the document that is.

#include <algorithm>

#include <QRect>
#include <QVector>

class PageLayout {
public:
    struct PageAtPoint {
        int page = -1;
        QRect rect;
    };
    // A page's place in the document: its row's top and its rectangle's left, width and height.
    struct Place {
        int x = 0;
        qint64 y = 0;
        int width = 0;
        int height = 0;
    };

    // Takes the rectangles of pages first, first + 1, ... in that order (their left, width and height; their
    // own top is not read), `perRow` (1 or 2) to a row, and each row's top, each at least the one before.
    void set(int first, QVector<QRect> rects, QVector<qint64> rowTops, int perRow);
    void clear() { set(0, {}, {}, 1); }
    // The document's y at the frame's 0.
    void setOrigin(qint64 origin) { _origin = origin; }
    qint64 origin() const { return _origin; }

    // The page's rectangle in the frame; a null rectangle for a page not laid out. A page far from the frame
    // has its top held at 2^30 from it, beyond any view of it.
    QRect rect(int page) const;
    // The page's place in the document; a place of no size for a page not laid out.
    Place place(int page) const;
    bool contains(int page) const { return page >= _first && page - _first < _rects.size(); }
    bool isEmpty() const { return _rects.isEmpty(); }
    int size() const { return int(_rects.size()); }
    int rows() const { return int(_rowTops.size()); }
    qint64 rowTop(int row) const { return _rowTops[row]; }

    // The first page, in layout order, whose rectangle holds the point of the frame; page -1 when none does.
    PageAtPoint pageAt(const QPoint &point) const;
    // The pages whose rectangles meet the area of the frame (QRect::intersects), in layout order, until `visit`
    // returns false.
    template <typename Visit>
    void forEachIn(const QRect &area, Visit visit) const
    {
        if (area.isEmpty())
            return;
        const qint64 bottom = _origin + area.bottom();
        for (int row = firstRowReaching(_origin + area.top()); row < _rowTops.size() && _rowTops[row] <= bottom;
             ++row) {
            const int end = std::min<int>(_rects.size(), (row + 1) * _perRow);
            for (int at = row * _perRow; at < end; ++at) {
                ++_looked;
                const QRect rect = inFrame(at);
                if (rect.intersects(area) && !visit(_first + at, rect))
                    return;
            }
        }
    }

    // Page rectangles looked at by the look-ups so far, for tests of their bounds.
    quint64 looked() const { return _looked; }

    bool operator==(const PageLayout &other) const
    {
        return _first == other._first && _perRow == other._perRow && _rects == other._rects &&
               _rowTops == other._rowTops;
    }
    bool operator!=(const PageLayout &other) const { return !(*this == other); }

private:
    // The first row whose pages reach below y (a row of no height, none).
    int firstRowReaching(qint64 y) const;
    // The rectangle of the page at this index of the layout, in the frame.
    QRect inFrame(int at) const;

    int _first = 0;
    int _perRow = 1;
    qint64 _origin = 0;
    // The pages' left, width and height, at the top of their row.
    QVector<QRect> _rects;
    // Each row's top, and the lowest bottom of the rows up to it (never less than the one before).
    QVector<qint64> _rowTops;
    QVector<qint64> _reach;
    mutable quint64 _looked = 0;
};
