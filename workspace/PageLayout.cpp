#include "PageLayout.h"

#include <climits>

void PageLayout::set(int first, QVector<QRect> rects, int perRow)
{
    _first = first;
    _perRow = std::max(1, perRow);
    _rects = std::move(rects);
    const int rows = int((_rects.size() + _perRow - 1) / _perRow);
    _rowTops.resize(rows);
    _reach.resize(rows);
    int reach = INT_MIN;
    for (int row = 0; row < rows; ++row) {
        const int end = std::min<int>(_rects.size(), (row + 1) * _perRow);
        _rowTops[row] = _rects[row * _perRow].top();
        for (int at = row * _perRow; at < end; ++at)
            reach = std::max(reach, _rects[at].top() + _rects[at].height());
        _reach[row] = reach;
    }
}

QRect PageLayout::rect(int page) const
{
    return contains(page) ? _rects[page - _first] : QRect();
}

int PageLayout::firstRowReaching(int y) const
{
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
