/*
 * Stores page rectangles in rows and answers where a page lies and which page is at a point.
 * Document positions stay 64-bit; inFrame() subtracts the origin and only then narrows to int.
 * set() must fill the running reach, because firstRowReaching() searches it.
 */
#include "PageLayout.h"

#include <limits>

namespace {

// How far from the frame's 0 a rectangle's top is placed at most: a page's height is within it too, so the
// rectangle's bottom stays inside the int range.
constexpr qint64 kFrameLimit = qint64(1) << 30;

}  // namespace

void PageLayout::set(int first, QVector<QRect> rects, QVector<qint64> rowTops, int perRow)
{
    _first = first;
    _perRow = std::max(1, perRow);
    _rects = std::move(rects);
    // Rounds up so that a part-filled last row counts: 5 pages at 2 to a row give (5 + 1) / 2 = 3.
    const int rows = int((_rects.size() + _perRow - 1) / _perRow);
    _rowTops = std::move(rowTops);
    _rowTops.resize(rows);
    _reach.resize(rows);
    qint64 reach = std::numeric_limits<qint64>::min();
    for (int row = 0; row < rows; ++row) {
        const int end = std::min<int>(_rects.size(), (row + 1) * _perRow);
        for (int at = row * _perRow; at < end; ++at) {
            // inFrame() shifts by the row's top, so a top left in here would be added twice.
            _rects[at].moveTop(0);
            // Never reset between rows, which keeps _reach sorted for the binary search. Row 0 at
            // 0 with height 500 and row 1 at 100 with height 50 both get 500.
            reach = std::max(reach, _rowTops[row] + _rects[at].height());
        }
        _reach[row] = reach;
    }
}

QRect PageLayout::inFrame(int at) const
{
    const qint64 top = std::clamp(_rowTops[at / _perRow] - _origin, -kFrameLimit, kFrameLimit);
    return _rects[at].translated(0, int(top));
}

QRect PageLayout::rect(int page) const
{
    return contains(page) ? inFrame(page - _first) : QRect();
}

PageLayout::Place PageLayout::place(int page) const
{
    if (!contains(page))
        return {};
    const QRect &rect = _rects[page - _first];
    return {rect.x(), _rowTops[(page - _first) / _perRow], rect.width(), rect.height()};
}

int PageLayout::firstRowReaching(qint64 y) const
{
    // A bottom is exclusive: a row reaching 100 covers y up to 99, so y = 100 skips it.
    return int(std::upper_bound(_reach.cbegin(), _reach.cend(), y) - _reach.cbegin());
}

PageLayout::PageAtPoint PageLayout::pageAt(const QPoint &point) const
{
    PageAtPoint found;
    forEachIn(QRect(point, QSize(1, 1)), [&found](int page, const QRect &rect) {
        found = {page, rect};
        return false;
    });
    return found;
}
