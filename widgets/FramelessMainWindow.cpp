/*
 * Moves, resizes and maximises a window that has no system frame. An application-wide event filter
 * picks out the mouse events of this window and offers them first to the edge handling, then to
 * the title bar. A press asks the window system to do the move or resize; if it declines, the
 * press position and geometry are stored and later mouse moves are applied to them until the
 * release.
 */
#include "FramelessMainWindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindow>

namespace UiCtrl {

void FramelessHelper::Core::initialize() {}

FramelessMainWindow::FramelessMainWindow(QWidget *parent, Qt::WindowFlags flags)
    : QWidget(parent, flags | Qt::Window | Qt::FramelessWindowHint)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setMouseTracking(true);
    // Presses near the edges land on whatever child lies there, so the frame watches the whole application
    // and picks out the events of its own window.
    qApp->installEventFilter(this);
}

FramelessMainWindow::~FramelessMainWindow()
{
    qApp->removeEventFilter(this);
}

void FramelessMainWindow::setTitleBarWidget(QWidget *bar)
{
    // The old bar only leaves the layout; it is not deleted or hidden here. A null bar leaves the
    // window without one.
    if (m_titleBar)
        m_layout->removeWidget(m_titleBar);
    m_titleBar = bar;
    if (bar)
        m_layout->insertWidget(0, bar);
}

void FramelessMainWindow::addWidgetToContent(QWidget *widget)
{
    m_layout->addWidget(widget, 1);
}

Qt::Edges FramelessMainWindow::edgesAt(const QPoint &pos) const
{
    // In a window 800 wide, x from 0 to 4 is the left edge and 795 to 799 the right. A corner
    // yields two edges, which resizes both ways.
    Qt::Edges edges;
    if (isMaximized() || isFullScreen())
        return edges;
    if (pos.x() < kResizeBorder)
        edges |= Qt::LeftEdge;
    if (pos.x() >= width() - kResizeBorder)
        edges |= Qt::RightEdge;
    if (pos.y() < kResizeBorder)
        edges |= Qt::TopEdge;
    if (pos.y() >= height() - kResizeBorder)
        edges |= Qt::BottomEdge;
    return edges;
}

void FramelessMainWindow::toggleMaximized()
{
    if (isMaximized())
        showNormal();
    else
        showMaximized();
}

bool FramelessMainWindow::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
    case QEvent::MouseButtonDblClick:
        break;
    default:
        // The filter sees every event of the application, so others leave early. The handlers rely
        // on this: they cast to QMouseEvent without a check.
        return false;
    }
    auto *target = qobject_cast<QWidget *>(watched);
    if (!target || target->window() != this)
        return false;
    // Edges come first, so the top band of the title bar resizes the window instead of moving it.
    if (handleEdgeEvent(target, event))
        return true;
    if (watched == m_titleBar && handleTitleBarEvent(event))
        return true;
    return false;
}

bool FramelessMainWindow::handleEdgeEvent(QWidget *target, QEvent *event)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    const QPoint global = mouse->globalPosition().toPoint();
    // A running drag is served before the test of the target below, since the cursor may by now be
    // over another widget or outside the window.
    if (event->type() == QEvent::MouseMove && m_drag != Drag::None) {
        // Measured from the press, not from the last move, so errors do not add up.
        const QPoint delta = global - m_pressGlobal;
        if (m_drag == Drag::Move) {
            move(m_pressGeometry.topLeft() + delta);
        } else {
            QRect r = m_pressGeometry;
            // The cap keeps the right edge in place: with left 100, right 499 and minimum width
            // 300, a move of 150 stops at 199 instead of 250. The right and bottom edges need no
            // cap, as setGeometry enforces the minimum size from a fixed top-left.
            if (m_dragEdges & Qt::LeftEdge)
                r.setLeft(std::min(r.left() + delta.x(), r.right() - minimumWidth()));
            if (m_dragEdges & Qt::RightEdge)
                r.setRight(r.right() + delta.x());
            if (m_dragEdges & Qt::TopEdge)
                r.setTop(std::min(r.top() + delta.y(), r.bottom() - minimumHeight()));
            if (m_dragEdges & Qt::BottomEdge)
                r.setBottom(r.bottom() + delta.y());
            setGeometry(r);
        }
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease && m_drag != Drag::None) {
        m_drag = Drag::None;
        return true;
    }
    // Only events the frame's own watch sees once: a propagated press reaches the filter again for each parent.
    if (target != childAt(mapFromGlobal(global)) && target != this)
        return false;
    const Qt::Edges edges = edgesAt(mapFromGlobal(global));
    // Hovering only changes the cursor; the event still goes on to the widget.
    if (event->type() == QEvent::MouseMove && mouse->buttons() == Qt::NoButton) {
        const bool diagonal = (edges & (Qt::LeftEdge | Qt::RightEdge)) && (edges & (Qt::TopEdge | Qt::BottomEdge));
        if (!edges)
            unsetCursor();
        else if (diagonal)
            setCursor(((edges & Qt::LeftEdge) && (edges & Qt::TopEdge)) ||
                              ((edges & Qt::RightEdge) && (edges & Qt::BottomEdge))
                          ? Qt::SizeFDiagCursor
                          : Qt::SizeBDiagCursor);
        else
            setCursor((edges & (Qt::LeftEdge | Qt::RightEdge)) ? Qt::SizeHorCursor : Qt::SizeVerCursor);
        return false;
    }
    if (event->type() != QEvent::MouseButtonPress || mouse->button() != Qt::LeftButton || !edges)
        return false;
    // On success m_drag stays None, so later moves are not applied a second time.
    if (windowHandle() && windowHandle()->startSystemResize(edges))
        return true;
    m_drag = Drag::Resize;
    m_dragEdges = edges;
    m_pressGlobal = global;
    m_pressGeometry = geometry();
    return true;
}

bool FramelessMainWindow::handleTitleBarEvent(QEvent *event)
{
    auto *mouse = static_cast<QMouseEvent *>(event);
    // A mouse move reports no button, so it ends here as well.
    if (mouse->button() != Qt::LeftButton)
        return false;
    if (event->type() == QEvent::MouseButtonDblClick) {
        // sendEvent below passes through this filter again; the flag lets that second pass reach
        // the bar instead of looping.
        if (m_dispatchingDoubleClick)
            return false;
        // The bar's own handler runs first (it prepares its maximise button for the coming state), then the
        // frame toggles.
        m_dispatchingDoubleClick = true;
        QCoreApplication::sendEvent(m_titleBar, event);
        m_dispatchingDoubleClick = false;
        toggleMaximized();
        return true;
    }
    if (event->type() != QEvent::MouseButtonPress || isMaximized() || isFullScreen())
        return false;
    if (windowHandle() && windowHandle()->startSystemMove())
        return true;
    m_drag = Drag::Move;
    m_pressGlobal = mouse->globalPosition().toPoint();
    m_pressGeometry = geometry();
    return true;
}

}  // namespace UiCtrl
