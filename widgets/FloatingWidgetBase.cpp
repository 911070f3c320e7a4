/*
 * Gives the popup its colours and tracks whether the mouse is inside it. Entering and leaving set
 * a flag and emit a signal; the button listens to the signals and reads the flag when its hide
 * timer fires.
 */
#include "FloatingWidgetBase.h"

#include <QDebug>

#include "FloatingButtonBase.h"

namespace {
constexpr int kShadowMargin = 10;
}

FloatingWidgetBase::FloatingWidgetBase(bool hasTitleBar, QWidget *parent)
    : UiCtrl::DraggableWindow<QWidget>(kShadowMargin, parent, hasTitleBar)
{
    setFocusPolicy(Qt::NoFocus);
    m_rootWidget->setStyleSheet(QStringLiteral("#rootWidget { background-color: #FFFFFF}"));
    if (m_titleBar) {
        m_titleBar->setStyleSheet(QStringLiteral("#titleBar { background-color: #F4F4F4; }"));
        m_titleBar->setFixedHeight(35);
    }
    m_clientWidget->setStyleSheet(QStringLiteral("#clientWidget { background-color: #FFFFFF; }"));
}

FloatingWidgetBase::~FloatingWidgetBase() = default;

void FloatingWidgetBase::setFloatingButtonBase(const FloatingButtonBase *button)
{
    // Held in a QPointer, so getFloatButton() returns null once the button is destroyed.
    m_button = const_cast<FloatingButtonBase *>(button);
}

FloatingButtonBase *FloatingWidgetBase::getFloatButton() const
{
    return m_button.data();
}

void FloatingWidgetBase::enterEvent(QEnterEvent *event)
{
    qDebug() << "1 FloatingWidgetBase::enterEvent \r\n";
    // Set before the signal, so that slots already see the new value.
    m_mouseEntered = true;
    emit mouseEntered();
    UiCtrl::DraggableWindow<QWidget>::enterEvent(event);
}

void FloatingWidgetBase::leaveEvent(QEvent *event)
{
    qDebug() << "1 FloatingWidgetBase::leaveEvent \r\n";
    // For a click popup the flag stays true and no exit is reported, which keeps both of the
    // button's timers from hiding it.
    if (!isClickPopMenu()) {
        m_mouseEntered = false;
        emit mouseExited();
    }
    UiCtrl::DraggableWindow<QWidget>::leaveEvent(event);
}
