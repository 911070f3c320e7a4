#pragma once

#include <QPointer>

#include "SvgButton.h"

class FloatingWidgetBase;

// A button that owns a hover popup: entering the button places and shows the popup; leaving the button
// and the popup hides it 50 ms later, so the mouse can move from one to the other without losing it.
class FloatingButtonBase : public SvgButton
{
    Q_OBJECT
public:
    // Takes ownership of `popup`, which starts hidden.
    FloatingButtonBase(FloatingWidgetBase *popup, QWidget *parent = nullptr);
    ~FloatingButtonBase() override;

    FloatingWidgetBase *popup() const { return m_popup.data(); }
    // Set while this stay of the mouse on the button has placed and shown the popup.
    bool isPopupShown() const { return m_popupShown; }

    // Places the popup left of the button (its visible body ending 10 pixels right of the button's left
    // edge) and shows it, once per stay of the mouse on the button.
    virtual void onMovePopupPostion(QEvent *event);
    // Whether hovering shows the popup.
    virtual bool isShowDrop() const { return true; }

public slots:
    void handlePopupMouseEntered();
    void handlePopupMouseExited();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

    bool m_popupShown = false;

private:
    QPointer<FloatingWidgetBase> m_popup;
};
