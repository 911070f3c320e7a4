#include "PopupMenuBase.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVBoxLayout>

PopupMenuBase::PopupMenuBase(QWidget *parent) : QFrame(parent), m_layout(new QVBoxLayout(this))
{
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_DeleteOnClose);
    setFocusPolicy(Qt::NoFocus);
    qApp->installEventFilter(this);
}

PopupMenuBase::~PopupMenuBase() = default;

void PopupMenuBase::exec(const QPoint &globalPos)
{
    move(globalPos);
    show();
    raise();
    m_inExec = true;
    m_loop.exec();
    m_inExec = false;
    if (m_deleteAfterExec)
        deleteLater();
}

void PopupMenuBase::closeMenu()
{
    close();
    m_loop.quit();
}

bool PopupMenuBase::event(QEvent *event)
{
    // The loop may already have been told to quit while it still handles events: hold the deletion until
    // exec() has returned.
    if (event->type() == QEvent::DeferredDelete && m_inExec) {
        m_deleteAfterExec = true;
        return true;
    }
    return QFrame::event(event);
}

bool PopupMenuBase::eventFilter(QObject *watched, QEvent *event)
{
    // Only an open popup closes: a press while it is still hidden must not delete it.
    if (event->type() == QEvent::MouseButtonPress && isVisible()) {
        const auto *press = static_cast<QMouseEvent *>(event);
        if (!rect().contains(mapFromGlobal(press->globalPosition().toPoint()))) {
            closeMenu();
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

void PopupMenuBase::mousePressEvent(QMouseEvent *event)
{
    QFrame::mousePressEvent(event);
    if (!rect().contains(event->position().toPoint()))
        closeMenu();
}
