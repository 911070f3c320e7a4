/*
 * Shows a popup while the mouse is on the button and hides it after a short delay. Leaving either
 * widget starts a timer, and the check made when it fires, not the leave event itself, decides
 * whether the popup goes.
 */
#include "FloatingButtonBase.h"

#include <QDebug>
#include <QEnterEvent>
#include <QTimer>

#include "FloatingWidgetBase.h"

namespace {
constexpr int kHideDelayMs = 50;
}

FloatingButtonBase::FloatingButtonBase(FloatingWidgetBase *popup, QWidget *parent)
    : SvgButton(parent), m_popup(popup)
{
    setCursor(Qt::PointingHandCursor);
    // Without a popup this stays a plain button; the other methods test m_popup too.
    if (!m_popup)
        return;
    m_popup->setFloatingButtonBase(this);
    m_popup->hide();
    connect(m_popup, &FloatingWidgetBase::mouseEntered, this, &FloatingButtonBase::handlePopupMouseEntered);
    connect(m_popup, &FloatingWidgetBase::mouseExited, this, &FloatingButtonBase::handlePopupMouseExited);
}

FloatingButtonBase::~FloatingButtonBase()
{
    // The QPointer is null if the popup was already destroyed elsewhere, so it is not deleted
    // twice.
    delete m_popup.data();
}

void FloatingButtonBase::onMovePopupPostion(QEvent *)
{
    if (m_popupShown || !m_popup)
        return;
    m_popupShown = true;
    const QPoint g = mapToGlobal(QPoint(0, 0));
    // With the button at x 500 and a popup 220 wide, the popup starts at 300.
    m_popup->move(g.x() - m_popup->width() + 20, g.y());
    m_popup->show();
}

void FloatingButtonBase::handlePopupMouseEntered() {}

void FloatingButtonBase::handlePopupMouseExited()
{
    if (!isShowDrop())
        return;
    QTimer::singleShot(kHideDelayMs, this, [this] {
        // m_popupShown is true again if the mouse went back to the button during the delay.
        if (m_popup && !m_popupShown && !m_popup->underMouse())
            m_popup->hide();
    });
}

void FloatingButtonBase::enterEvent(QEnterEvent *event)
{
    qDebug() << "2 FloatingButtonBase::enterEvent \r\n";
    SvgButton::enterEvent(event);
    if (isShowDrop())
        onMovePopupPostion(event);
}

void FloatingButtonBase::leaveEvent(QEvent *event)
{
    qDebug() << "2 FloatingButtonBase::leaveEvent \r\n";
    SvgButton::leaveEvent(event);
    // Cleared even when hovering shows nothing, so the next entry can place the popup again.
    m_popupShown = false;
    if (!isShowDrop())
        return;
    QTimer::singleShot(kHideDelayMs, this, [this] {
        if (m_popup && !m_popup->isMouseEntered() && !underMouse())
            m_popup->hide();
    });
}
