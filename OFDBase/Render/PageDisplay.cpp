/*
 * Fixes where three corners of a page land on a device rectangle and derives the affine matrix
 * from them, with the page size taken from the page or, failing that, its document.
 */
#include "Render/PageDisplay.h"

#include <QPointF>

#include "Document/Document.h"
#include "Document/Page.h"

namespace ofd {

QSizeF PageDisplay::pageSize(Page *page)
{
    if (!page)
        return QSizeF();
    ST_Box box = page->getArea().getPhysicalBox();
    if ((box.width <= 0 || box.height <= 0) && page->getDocument()) {
        box = page->getDocument()->getCommonData()->getPageArea().getPhysicalBox();
    }
    return box.width > 0 && box.height > 0 ? QSizeF(box.width, box.height) : QSizeF();
}

QTransform PageDisplay::displayMatrix(const QSizeF &pageSize, const OFD_Rect &rect, int rotate)
{
    if (rect.width == 0 || rect.height == 0 || pageSize.isEmpty())
        return QTransform();
    const double x = rect.x, y = rect.y, w = rect.width, h = rect.height;
    // Where the page's top-left corner (origin), the end of its top edge and the end of its left edge land.
    QPointF origin, topEnd, leftEnd;
    // The second remainder keeps negative turns in range: -1 gives -1, then 3, the same as three
    // turns.
    switch (((rotate % 4) + 4) % 4) {
    case 0:
        origin = {x, y}, topEnd = {x + w, y}, leftEnd = {x, y + h};
        break;
    case 1:
        origin = {x, y + h}, topEnd = {x, y}, leftEnd = {x + w, y + h};
        break;
    case 2:
        origin = {x + w, y + h}, topEnd = {x, y + h}, leftEnd = {x + w, y};
        break;
    default:
        origin = {x + w, y}, topEnd = {x + w, y + h}, leftEnd = {x, y};
        break;
    }
    const double pw = pageSize.width(), ph = pageSize.height();
    // Each edge vector is divided by the page length it covers. A 100 x 200 page turned once into
    // a 200 x 100 rectangle at (0, 0) gets (0, -1, 1, 0, 0, 100), so (100, 0) lands on (0, 0).
    return QTransform((topEnd.x() - origin.x()) / pw, (topEnd.y() - origin.y()) / pw,
                      (leftEnd.x() - origin.x()) / ph, (leftEnd.y() - origin.y()) / ph, origin.x(), origin.y());
}

}  // namespace ofd
