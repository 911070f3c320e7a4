#include "TextSelectionContextTools.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLoggingCategory>

#include "Canvas.h"
#include "Engineer.h"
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

void TextSelectionContextTools::hideContextTools()
{
    _visible = false;
    hide();
}

void TextSelectionContextTools::onBtnCopyText()
{
    const QString text = _canvas->getSelectText();
    qCDebug(selectionLog) << "copied selection:" << text;
    QGuiApplication::clipboard()->setText(text, QClipboard::Clipboard);
    hideContextTools();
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
