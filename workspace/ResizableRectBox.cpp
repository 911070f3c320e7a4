/*
 * Stores one rectangle and derives its eight handles from it. Every change goes through setRect,
 * resetBox included, so box and handles stay in step; the paint and mouse hooks are empty.
 */
#include "ResizableRectBox.h"

#include <QWidget>

ResizableRectBox::ResizableRectBox(QWidget *widget) : QObject(widget), _widget(widget) {}

void ResizableRectBox::setRect(const QRect &rect)
{
    _rectBox = rect;
    const QPoint corners[8] = {rect.topLeft(),     QPoint(rect.center().x(), rect.top()),
                               rect.topRight(),    QPoint(rect.right(), rect.center().y()),
                               rect.bottomRight(), QPoint(rect.center().x(), rect.bottom()),
                               rect.bottomLeft(),  QPoint(rect.left(), rect.center().y())};
    // A corner at (100, 50) gets a handle covering 95 to 104 by 45 to 54.
    for (int i = 0; i < 8; ++i)
        _handles[i] = QRect(corners[i] - QPoint(5, 5), QSize(10, 10));
}

void ResizableRectBox::resetBox()
{
    setRect(QRect());
    _dragging = false;
    _resizing = false;
    _grabbedHandle = -1;
}

void ResizableRectBox::paintEvent(QPainter &) {}

void ResizableRectBox::mousePressEvent(QMouseEvent *) {}

void ResizableRectBox::mouseMoveEvent(QMouseEvent *) {}

void ResizableRectBox::mouseReleaseEvent(QMouseEvent *) {}
