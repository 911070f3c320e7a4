#pragma once
// The matrix that maps a page's millimetres onto a device rectangle, turned by quarter turns.
//
// A stand-in for the page's own display matrix (the page services, which also map device points back to the
// page, are not built yet): the renderer asks this seam, and it moves to the page when the page offers it.

#include <QSizeF>
#include <QTransform>

#include "Render/RenderGeometry.h"

namespace ofd {

class Page;

class PageDisplay {
public:
    // The page's size in millimetres: its PhysicalBox, else its document's common PhysicalBox; empty when
    // neither has one.
    static QSizeF pageSize(Page *page);
    // The page's top-left corner onto the rectangle's top-left (q = 0), bottom-left (1), bottom-right (2)
    // or top-right (3), where q = rotate % 4, the page filling the rectangle. The identity for an empty
    // rectangle or page.
    static QTransform displayMatrix(const QSizeF &pageSize, const OFD_Rect &rect, int rotate);
    static QTransform displayMatrix(Page *page, const OFD_Rect &rect, int rotate)
    {
        return displayMatrix(pageSize(page), rect, rotate);
    }
};

}  // namespace ofd
