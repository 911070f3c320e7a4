#pragma once

#include <QPainter>
#include <QPoint>
#include <QSvgRenderer>

// The icon of the kit's buttons: drawn at its own size, 3 pixels plus the offset from the left edge and
// centred in the button's height (integer halving) plus the offset.
inline void drawLeftIcon(QPainter &painter, QSvgRenderer &icon, const QPoint &offset, int buttonHeight)
{
    if (!icon.isValid())
        return;
    const QSize size = icon.defaultSize();
    const int x = offset.x() + 3;
    const int y = offset.y() + (buttonHeight - size.height()) / 2;
    icon.render(&painter, QRectF(x, y, size.width(), size.height()));
}
