/*
 * Builds a small copy tool window for a canvas, places it next to a text selection and copies the
 * selected text through the document's worker. Both show methods set the visible flag, then show,
 * activate and focus the window, since a later loss of focus is what can dismiss it. The enter and
 * leave events keep a hover flag that the focus handler reads together with the visible flag. A
 * click on the button ends in onBtnCopyText, which hides the window and then asks the document for
 * the text.
 */
#include "TextSelectionContextTools.h"

#include <algorithm>

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QScreen>

#include "Canvas.h"
#include "Engineer.h"
#include "SelectedTextRange.h"
#include "SvgRadioBox.h"

Q_DECLARE_LOGGING_CATEGORY(selectionLog)

namespace {

const char *const kCopyButtonStyle =
    "QPushButton {    background-color: #FFFFFF;    border: none;\t font-family:Microsoft YaHei;\t font-size: 12px;"
    "    color: #3D3D3D; }"
    "QPushButton:hover {    background-color: #DDDDDD;\t font-family:Microsoft YaHei;\t font-size: 12px;"
    "    color: #3D3D3D; }"
    "QPushButton:pressed {    background-color: #CCCCCC;\t font-family:Microsoft YaHei;\t font-size: 12px;"
    "    color: #3D3D3D; }";

}  // namespace

TextSelectionContextTools::TextSelectionContextTools(Canvas *canvas)
    : UiCtrl::DraggableWindow<QWidget>(10, canvas, false), _canvas(canvas)
{
    // Less the 10 px shadow on each side, 100 x 50 leaves a visible box of 80 x 30; the row's
    // margins of 5 leave 70 x 20 for the 60 x 20 button.
    setFixedSize(100, 50);
    m_rootWidget->setStyleSheet(QStringLiteral("#rootWidget { background-color: #FFFFFF}"));
    m_clientWidget->setStyleSheet(QStringLiteral("#clientWidget { background-color: #FFFFFF; }"));
    m_clientLayout->setContentsMargins(0, 0, 0, 0);
    m_clientLayout->setSpacing(0);
    _buttonLayout = new QHBoxLayout();
    _buttonLayout->setContentsMargins(5, 5, 5, 5);
    _buttonLayout->setSpacing(0);
    m_clientLayout->addLayout(_buttonLayout);

    _copyButton = new SvgRadioBox(m_clientWidget);
    _copyButton->setObjectName(QStringLiteral("copyButton"));
    _copyButton->setFixedSize(60, 20);
    _copyButton->setCheckable(false);
    // The window keeps the focus while its button is clicked: losing it would hide the window first.
    _copyButton->setFocusPolicy(Qt::NoFocus);
    _copyButton->setCenterText(QStringLiteral("复制"));
    _copyButton->setTextAlignment(int(Qt::AlignHCenter | Qt::AlignVCenter));
    _copyButton->setStyleSheet(QString::fromUtf8(kCopyButtonStyle));
    _buttonLayout->addWidget(_copyButton);
    connect(_copyButton, &QPushButton::clicked, this, &TextSelectionContextTools::onBtnCopyText);
}

void TextSelectionContextTools::showContextTools(const QPoint &globalPos)
{
    _visible = true;
    move(globalPos - QPoint(20, 20));
    show();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

// Works in global coordinates and returns the window's top left corner, shadow included, so the
// visible box starts kShadowMargin further in.
QPoint TextSelectionContextTools::placeBeside(const QRect &selection, const QPoint &pointer, const QSize &window,
                                             const QRect &screen)
{
    constexpr int kGap = 4;
    const int m = kShadowMargin;
    // The shadow may hang over the screen's edge, the visible box may not: with a screen 1920 wide
    // from 0 and a window 100 wide, x stays within -10 and 1830. std::clamp needs the lower bound
    // not above the upper, so the screen must be at least as large as the visible box.
    auto clampX = [&](int x) { return std::clamp(x, screen.left() - m, screen.right() + 1 + m - window.width()); };
    auto clampY = [&](int y) { return std::clamp(y, screen.top() - m, screen.bottom() + 1 + m - window.height()); };
    const int x = clampX(pointer.x() - window.width() / 2);
    if (selection.isNull())
        return QPoint(x, clampY(pointer.y() + 16 - m));
    // QRect::bottom() is the last row inside, hence the + 1. A selection ending at row 199 gives
    // 194, so the visible box starts at 204 and leaves four rows free.
    const int below = selection.bottom() + 1 + kGap - m;
    if (below + window.height() - m <= screen.bottom() + 1)
        return QPoint(x, below);
    const int above = selection.top() - kGap - (window.height() - m);
    if (above + m >= screen.top())
        return QPoint(x, above);
    // A selection as tall as the screen: at its right, beside the pointer.
    return QPoint(clampX(selection.right() + 1 + kGap - m), clampY(pointer.y() - window.height() / 2));
}

void TextSelectionContextTools::showBesideSelection(const QRect &selection, const QPoint &pointer)
{
    QScreen *screen = QGuiApplication::screenAt(pointer);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Without any screen, a large square around the pointer keeps the clamping from moving the
    // window.
    const QRect area =
        screen ? screen->availableGeometry() : QRect(pointer - QPoint(10000, 10000), QSize(20000, 20000));
    _visible = true;
    move(placeBeside(selection, pointer, size(), area));
    show();
    activateWindow();
    setFocus(Qt::OtherFocusReason);
}

void TextSelectionContextTools::hideContextTools()
{
    // Cleared before hide(), so that a focus loss caused by hiding doesn't call this method again.
    _visible = false;
    hide();
}

void TextSelectionContextTools::onBtnCopyText()
{
    hideContextTools();
    Engineer *document = _canvas->document();
    // A copy of the ranges goes with the request, so a selection changed before the worker reads
    // doesn't alter what is copied.
    const std::vector<SelectedTextRange::PageRange> ranges = _canvas->textRange().selectedRanges();
    if (!document || ranges.empty())
        return;
    // The text is read by the document's worker, as a render may hold the engine; the clipboard takes it when
    // it comes (copies come in the order asked, so the last one stays).
    document->readForWindow(
        this,
        [ranges](ofd::IDocument &engine, const ofd::RenderControl &) {
            return SelectedTextRange::textOf(engine, ranges);
        },
        [](const QString &text) {
            // The size only: the selected words are the document's content and stay out of the log.
            qCDebug(selectionLog) << "copied selection of" << text.size() << "characters";
            QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
        });
}

void TextSelectionContextTools::enterEvent(QEnterEvent *event)
{
    UiCtrl::DraggableWindow<QWidget>::enterEvent(event);
    _hovered = true;
}

void TextSelectionContextTools::leaveEvent(QEvent *event)
{
    UiCtrl::DraggableWindow<QWidget>::leaveEvent(event);
    _hovered = false;
}

void TextSelectionContextTools::focusOutEvent(QFocusEvent *event)
{
    if (_visible && !_hovered)
        hideContextTools();
    UiCtrl::DraggableWindow<QWidget>::focusOutEvent(event);
}
