/*
 * Gives each window one progress tip, a child widget that of() finds or creates and the window
 * then owns. showSearchTips() places and shows it, while setProgress() moves the bar and hides the
 * tip at the end.
 */
#include "SearchProgressTips.h"

#include <QDebug>
#include <QLabel>
#include <QProgressBar>

SearchProgressTips *SearchProgressTips::of(QWidget *window)
{
    if (auto *tips = window->findChild<SearchProgressTips *>(QString(), Qt::FindDirectChildrenOnly))
        return tips;
    return new SearchProgressTips(window);
}

SearchProgressTips::SearchProgressTips(QWidget *window) : UiCtrl::DraggableWindow<QWidget>(10, window, false)
{
    // A child of the window, not a window of its own (the frame makes a tool window).
    setWindowFlags(Qt::Widget);
    hide();
    resize(300, 26);
    m_rootWidget->setStyleSheet(QStringLiteral("#rootWidget { background-color: #FFFFFF}"));
    m_clientWidget->setStyleSheet(QStringLiteral("#clientWidget { background-color: #FFFFFF; }"));

    _label = new QLabel(QStringLiteral("正在搜索，请稍候..."), this);
    _label->setStyleSheet(QStringLiteral("font-family:Microsoft YaHei;font-size: 10px; color: #666666;"));

    _progressBar = new QProgressBar(this);
    _progressBar->setRange(0, 100);
    _progressBar->setValue(0);
    _progressBar->setTextVisible(false);
    _progressBar->setStyleSheet(QStringLiteral(
        "QProgressBar { background-color: #EEEEEE; border: none; height: 10px; font-family: Microsoft YaHei;"
        " font-size: 8px; color: #000000; }"
        "QProgressBar::chunk { background-color: #2371F3; }"));

    m_clientLayout->setContentsMargins(10, 10, 10, 10);
    m_clientLayout->setSpacing(5);
    m_clientLayout->addWidget(_label, 0, Qt::AlignCenter);
    m_clientLayout->addWidget(_progressBar);
    // 300 x 26, or larger where the content needs it, so the tip is centred at its real size.
    resize(size().expandedTo(minimumSizeHint()));
}

// The position is in the window's own coordinates and is worked out anew at each call: a 300 x 40
// tip in an 800 x 600 window goes to (250, 280). The bar keeps its last value.
void SearchProgressTips::showSearchTips()
{
    const QSize window = parentWidget()->size();
    move((window.width() - width()) / 2, (window.height() - height()) / 2);
    raise();
    show();
}

int SearchProgressTips::progress() const
{
    return _progressBar->value();
}

void SearchProgressTips::setProgress(int value)
{
    // QProgressBar ignores values outside 0 to 100, so 120 leaves the bar where it was but still
    // hides the tip below.
    _progressBar->setValue(value);
    qDebug() << "Search progress =" << value;
    if (value >= 100)
        hide();
}
