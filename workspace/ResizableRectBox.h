#pragma once
// The area box of the selection tool: the rectangle a drag that starts away from any character spans on a
// page. It is remembered (the pointer is an arrow over it) but neither drawn nor moved by its handles:
// its painting and mouse hooks, which the canvas calls, do nothing.

#include <array>

#include <QObject>
#include <QPoint>
#include <QRect>

class QMouseEvent;
class QPainter;
class QWidget;

class ResizableRectBox : public QObject {
    Q_OBJECT
public:
    explicit ResizableRectBox(QWidget *widget);

    // Stores the rectangle and places the eight 10 x 10 handles on its corners and edge midpoints.
    void setRect(const QRect &rect);
    QRect getRect() const { return _rectBox; }
    // The point lies in the box, borders included.
    bool isContainsBox(const QPoint &point) const { return _rectBox.contains(point); }
    bool isDragging() const { return _dragging; }
    void setBoundingRect(const QRect &rect) { _boundingRect = rect; }
    QRect boundingRect() const { return _boundingRect; }
    // A null box, neither dragged nor resized.
    void resetBox();
    const std::array<QRect, 8> &handles() const { return _handles; }

    void paintEvent(QPainter &painter);
    void mousePressEvent(QMouseEvent *event);
    void mouseMoveEvent(QMouseEvent *event);
    void mouseReleaseEvent(QMouseEvent *event);

private:
    QRect _rectBox;
    bool _dragging = false;
    bool _resizing = false;
    int _grabbedHandle = -1;
    std::array<QRect, 8> _handles{};
    QWidget *_widget;
    QRect _boundingRect;
};
