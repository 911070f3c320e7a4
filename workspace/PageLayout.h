#pragma once
// Where the canvas has laid its pages out: a run of consecutive pages placed in rows of one or two, the rows
// from the top down. The rows' tops only grow, so the pages at a point or in a rectangle are found by a
// binary search over the rows: a look-up costs the same in a document of 100,000 pages as in one of ten.

#include <algorithm>

#include <QRect>
#include <QVector>

class PageLayout {
public:
    struct PageAtPoint {
        int page = -1;
        QRect rect;
    };

    // Takes the rectangles of pages first, first + 1, ... in that order, `perRow` (1 or 2) to a row; the pages
    // of a row share its top, and each row's top is at least the one before.
    void set(int first, QVector<QRect> rects, int perRow);
    void clear() { set(0, {}, 1); }

    // The page's rectangle; a null rectangle for a page not laid out.
    QRect rect(int page) const;
    bool contains(int page) const { return page >= _first && page - _first < _rects.size(); }
    bool isEmpty() const { return _rects.isEmpty(); }
    int size() const { return int(_rects.size()); }

    // The first page, in layout order, whose rectangle holds the point; page -1 when none does.
    PageAtPoint pageAt(const QPoint &point) const;
    // The pages whose rectangles meet the area (QRect::intersects), in layout order, until `visit` returns
    // false.
    template <typename Visit>
    void forEachIn(const QRect &area, Visit visit) const
    {
        if (area.isEmpty())
            return;
        for (int row = firstRowReaching(area.top()); row < _rowTops.size() && _rowTops[row] <= area.bottom(); ++row) {
            const int end = std::min<int>(_rects.size(), (row + 1) * _perRow);
            for (int at = row * _perRow; at < end; ++at) {
                ++_looked;
                if (_rects[at].intersects(area) && !visit(_first + at, _rects[at]))
                    return;
            }
        }
    }

    // Page rectangles looked at by the look-ups so far, for tests of their bounds.
    quint64 looked() const { return _looked; }

    bool operator==(const PageLayout &other) const
    {
        return _first == other._first && _perRow == other._perRow && _rects == other._rects;
    }
    bool operator!=(const PageLayout &other) const { return !(*this == other); }

private:
    // The first row whose pages reach below y (a row of no height, none).
    int firstRowReaching(int y) const;

    int _first = 0;
    int _perRow = 1;
    QVector<QRect> _rects;
    // Each row's top, and the lowest bottom of the rows up to it (never less than the one before).
    QVector<int> _rowTops;
    QVector<int> _reach;
    mutable quint64 _looked = 0;
};
