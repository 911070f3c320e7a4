// The two rectangle conversions of Engineer: the page as shown (origin top left, turned by quarter turns)
// against page coordinates (origin bottom left, y upwards).
#include "Engineer.h"

QRectF Engineer::transViewToDocCoordinates(int page, const Rotation &rotation, const QRectF &viewRect) const
{
    const QSizeF extent = pageSize(page);
    const double w = extent.width(), h = extent.height();
    if (w < 1 || h < 1)
        return QRectF(0, 0, 0, 0);
    const double x = viewRect.x(), y = viewRect.y(), rw = viewRect.width(), rh = viewRect.height();
    double left, top, right, bottom;
    switch (rotation.quarterTurns) {
    case 1:
        left = y, top = x + rw, right = y + rh, bottom = x;
        break;
    case 2:
        left = w - x - rw, top = y + rh, right = w - x, bottom = y;
        break;
    case 3:
        left = w - y - rh, top = h - x, right = w - y, bottom = h - x - rw;
        break;
    default:
        left = x, top = h - y, right = x + rw, bottom = h - y - rh;
        break;
    }
    // The edges are single-precision page values; width and height are formed from them.
    const float l = float(left), t = float(top), r = float(right), b = float(bottom);
    return QRectF(l, t, double(r) - double(l), double(b) - double(t));
}

QRectF Engineer::transDocCoordinatesToView(int page, const Rotation &rotation, const QRectF &docRect) const
{
    const QSizeF extent = pageSize(page);
    const double w = extent.width(), h = extent.height();
    if (w < 1 || h < 1)
        return QRectF(0, 0, 0, 0);
    const double X = docRect.x(), Y = docRect.y(), W = docRect.width(), H = docRect.height();
    switch (rotation.quarterTurns) {
    case 1:
        return QRectF(Y + H, X, -H, W);
    case 2:
        return QRectF(w - X - W, Y + H, W, -H);
    case 3:
        return QRectF(h - Y, w - X - W, -H, W);
    default:
        return QRectF(X, h - Y, W, -H);
    }
}
