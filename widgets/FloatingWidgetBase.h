#pragma once

#include <QPointer>

#include "DraggableWindow.h"

class FloatingButtonBase;

// A hover popup: a frameless, shadowed window that its FloatingButtonBase shows while the mouse is over the
// button or over the popup, and hides 50 ms after the mouse has left both.
class FloatingWidgetBase : public UiCtrl::DraggableWindow<QWidget>
{
    Q_OBJECT
public:
    explicit FloatingWidgetBase(bool hasTitleBar, QWidget *parent = nullptr);
    ~FloatingWidgetBase() override;

    void setFloatingButtonBase(const FloatingButtonBase *button);
    FloatingButtonBase *getFloatButton() const;
    // True from the moment the mouse enters the popup until it leaves it.
    bool isMouseEntered() const { return m_mouseEntered; }
    // A popup that answers true stays open once the mouse has entered it, until it is closed another way.
    virtual bool isClickPopMenu() const { return false; }

signals:
    void mouseEntered();
    void mouseExited();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QPointer<FloatingButtonBase> m_button;
    bool m_mouseEntered = false;
};
