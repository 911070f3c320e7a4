#pragma once

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QGuiApplication>
#include <QList>
#include <QMouseEvent>
#include <QPaintDevice>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace UiCtrl {

// A frameless, translucent top-level window (T is QDialog or QWidget) that a left press on one of its title
// widgets drags. The platform moves it when it can (startSystemMove); where it cannot (no window manager,
// offscreen) the window moves itself so that the pressed point stays under the cursor. Edge resizing and
// double-click maximising exist but stay off: no window of the program is resizable by the user.
//
// Windows of the program derive from DraggableWindow<T>, which builds the shadow and the named widgets.
template <typename T>
class FramelessDraggableWindow : public T
{
public:
    enum ResizeEdge { Top = 0, Bottom, Left, Right, TopLeft, BottomLeft, BottomRight, TopRight, None };

    FramelessDraggableWindow(bool translucent, QWidget *parent, bool frameless)
        : T(parent)
        , m_frameless(frameless)
    {
        if (!m_frameless)
            return;
        m_borderWidth = int(double(this->metric(QPaintDevice::PdmDevicePixelRatioScaled)) /
                            QPaintDevice::devicePixelRatioFScale() * 4);
        this->installEventFilter(this);
        this->setWindowFlags(this->windowFlags() | Qt::FramelessWindowHint);
        if (translucent)
            this->setAttribute(Qt::WA_TranslucentBackground);
    }
    // (shadow margin, parent, title flag) belongs to DraggableWindow<T>: given here, the margin would quietly
    // turn into the translucency flag and no frame would be built.
    FramelessDraggableWindow(int, QWidget *, bool) = delete;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Only the first window of each kind that paints switches on mouse tracking for its plain widgets.
        if (event->type() == QEvent::Paint && !s_trackingSet) {
            s_trackingSet = true;
            setMouseTrackingTree(this);
        }
        return T::eventFilter(watched, event);
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton) {
            const QPoint global = event->globalPosition().toPoint();
            if (m_edge == None) {
                QWidget *under = QApplication::widgetAt(global);
                if (under && m_titleWidgets.contains(under)) {
                    m_pressed = true;
                    m_dragOffset = global - this->frameGeometry().topLeft();
                    QWindow *window = this->windowHandle();
                    m_systemMoveStarted = window && window->startSystemMove();
                }
            } else {
                m_pressed = true;
                resizeStarted();
            }
        }
        T::mousePressEvent(event);
    }

    void mouseMoveEvent(QMouseEvent *event) override
    {
        const QPoint global = event->globalPosition().toPoint();
        if (!m_pressed) {
            updateResizeEdge(global);
            T::mouseMoveEvent(event);
            return;
        }
        if (!onSomeScreen(global)) {
            event->ignore();
            return;
        }
        if (m_edge == None) {
            if (!m_systemMoveStarted)
                this->move(global - m_dragOffset);
            event->accept();
        } else {
            this->setGeometry(resizedRect(global));
        }
        T::mouseMoveEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent *event) override
    {
        m_pressed = false;
        if (m_edge != None) {
            m_edge = None;
            this->releaseMouse();
            this->setCursor(Qt::ArrowCursor);
            resizeFinished();
        }
        T::mouseReleaseEvent(event);
    }

    void mouseDoubleClickEvent(QMouseEvent *event) override
    {
        if (m_resizable && m_titleWidgets.contains(QApplication::widgetAt(event->globalPosition().toPoint())))
            this->isMaximized() ? this->showNormal() : this->showMaximized();
        T::mouseDoubleClickEvent(event);
    }

    void resizeEvent(QResizeEvent *event) override { T::resizeEvent(event); }

    virtual void resizeStarted() {}
    virtual void resizeFinished() {}

    // Mouse tracking for the window and, below it, for every plain QWidget reached through plain QWidgets.
    void setMouseTrackingTree(QWidget *widget)
    {
        if (!widget || !m_frameless)
            return;
        widget->setAttribute(Qt::WA_MouseTracking);
        for (QObject *child : widget->children()) {
            auto *childWidget = qobject_cast<QWidget *>(child);
            if (childWidget && qstrcmp(childWidget->metaObject()->className(), "QWidget") == 0)
                setMouseTrackingTree(childWidget);
        }
    }

    // Chooses the resize edge and its cursor for the cursor position; does nothing while resizing is off.
    void updateResizeEdge(const QPoint &global)
    {
        if (!m_resizable)
            return;
        const QRect inner = this->contentsRect().adjusted(m_resizeInsets[0], m_resizeInsets[1],
                                                          -m_resizeInsets[2], -m_resizeInsets[3]);
        const QPoint topLeft = this->mapToGlobal(inner.topLeft());
        const QPoint bottomRight = this->mapToGlobal(inner.bottomRight());
        const int b = m_borderWidth, x = global.x(), y = global.y();
        const bool left = x >= topLeft.x() && x <= topLeft.x() + b;
        const bool right = x >= bottomRight.x() - b && x <= bottomRight.x();
        const bool top = y >= topLeft.y() && y <= topLeft.y() + b;
        const bool bottom = y >= bottomRight.y() - b && y <= bottomRight.y();
        Qt::CursorShape shape = Qt::ArrowCursor;
        if (left && top)
            m_edge = TopLeft, shape = Qt::SizeFDiagCursor;
        else if (right && bottom)
            m_edge = BottomRight, shape = Qt::SizeFDiagCursor;
        else if (left && bottom)
            m_edge = BottomLeft, shape = Qt::SizeBDiagCursor;
        else if (right && top)
            m_edge = TopRight, shape = Qt::SizeBDiagCursor;
        else if (left)
            m_edge = Left, shape = Qt::SizeHorCursor;
        else if (right)
            m_edge = Right, shape = Qt::SizeHorCursor;
        else if (top)
            m_edge = Top, shape = Qt::SizeVerCursor;
        else if (bottom)
            m_edge = Bottom, shape = Qt::SizeVerCursor;
        else
            m_edge = None;
        this->setCursor(shape);
    }

    bool m_frameless;
    bool m_pressed = false;
    bool m_resizable = false;
    bool m_systemMoveStarted = false;
    int m_edge = None;
    int m_borderWidth = 4;
    QPoint m_dragOffset;
    int m_resizeInsets[4] = {0, 0, 0, 0};  // left, top, right, bottom
    QList<QWidget *> m_titleWidgets;

private:
    static bool onSomeScreen(const QPoint &global)
    {
        const QList<QScreen *> screens = QGuiApplication::screens();
        for (QScreen *screen : screens) {
            const QRect area = screen->availableGeometry();
            if (area.contains(global))
                return true;
        }
        return false;
    }

    // The window's rectangle with the dragged edge at the cursor; top and left stop at the minimum size.
    QRect resizedRect(const QPoint &global) const
    {
        QRect r(this->mapToGlobal(QPoint(0, 0)), this->mapToGlobal(this->rect().bottomRight()));
        const int x = global.x(), y = global.y();
        const int minW = this->minimumWidth(), minH = this->minimumHeight();
        auto fromTop = [&] { if (r.bottom() - y > minH) r.setTop(y); };
        auto fromLeft = [&] { if (r.right() - x > minW) r.setLeft(x); };
        switch (m_edge) {
        case Top: fromTop(); break;
        case Bottom: r.setBottom(y - 1); break;
        case Left: fromLeft(); break;
        case Right: r.setRight(x - 1); break;
        case TopLeft: fromLeft(); fromTop(); break;
        case BottomLeft: r.setLeft(x); r.setBottom(y - 1); break;
        case BottomRight: r.setRight(x - 1); r.setBottom(y - 1); break;
        case TopRight: r.setTop(y); r.setRight(x - 1); break;
        default: break;
        }
        return r;
    }

    static inline bool s_trackingSet = false;
};

}  // namespace UiCtrl
