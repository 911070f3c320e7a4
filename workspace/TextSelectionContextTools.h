#pragma once
// The small tool window shown beside the pointer when a text selection ends: one button, 复制, that puts
// the canvas's selected text on the clipboard. It hides on copy, on a new press or a scroll of the canvas,
// and when it loses the focus while the pointer is not over it.

#include "DraggableWindow.h"

class Canvas;
class QHBoxLayout;
class SvgRadioBox;

class TextSelectionContextTools : public UiCtrl::DraggableWindow<QWidget> {
    Q_OBJECT
public:
    explicit TextSelectionContextTools(Canvas *canvas);

    // Shows the window 20 pixels left of and above the global point, active and focused.
    void showContextTools(const QPoint &globalPos);
    void hideContextTools();
    bool isContextToolsVisible() const { return _visible; }
    SvgRadioBox *copyButton() const { return _copyButton; }

public slots:
    void onBtnCopyText();

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    bool _visible = false;
    bool _hovered = false;
    Canvas *_canvas;
    QHBoxLayout *_buttonLayout = nullptr;
    SvgRadioBox *_copyButton = nullptr;
};
