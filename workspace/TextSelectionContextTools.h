#pragma once
// The small tool window shown beside the selection when a text selection ends: one button, 复制, that puts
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
    // Shows the window beside the selection (global coordinates), so that it covers none of the selected
    // words: under it, or above it when there is no room below, centred on the pointer's column; without a
    // selection rectangle just below the pointer.
    void showBesideSelection(const QRect &selection, const QPoint &pointer);
    // Where showBesideSelection puts a window of that size (its shadow margin included) on that screen area.
    static QPoint placeBeside(const QRect &selection, const QPoint &pointer, const QSize &window,
                              const QRect &screen);
    // The transparent shadow around the visible box, on every side.
    static constexpr int kShadowMargin = 10;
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
