/*
 * Lays widgets in a row inside a scroll area and, in place of a scroll bar, floats a button over
 * each end while there is more to see on that side. A button click works out a target from the
 * bar's present value, and scrollTo() animates the bar towards it. The buttons are placed and
 * shown or hidden again when the animation finishes, the range changes, the strip is resized or a
 * widget is added.
 */
#include "ScrollableToolBar.h"

#include <QHBoxLayout>
#include <QPropertyAnimation>
#include <QScrollBar>

#include "SvgButton.h"

ScrollableToolBar::ScrollableToolBar(QWidget *parent)
    : QScrollArea(parent), m_content(new QWidget(this)), m_layout(new QHBoxLayout(m_content)),
      m_scrollAnimation(new QPropertyAnimation(horizontalScrollBar(), "value", this))
{
    m_leftButton = new SvgButton(QStringLiteral(":/Skin/themes/reader/btn_toolbar_left_normal.svg"),
                                 QStringLiteral(":/Skin/themes/reader/btn_toolbar_left_hover.svg"),
                                 QStringLiteral(":/Skin/themes/reader/btn_toolbar_left_pressed.svg"),
                                 QStringLiteral(":/Skin/themes/reader/btn_toolbar_left_disabled.svg"), this);
    m_rightButton = new SvgButton(QStringLiteral(":/Skin/themes/reader/btn_toolbar_right_normal.svg"),
                                  QStringLiteral(":/Skin/themes/reader/btn_toolbar_right_hover.svg"),
                                  QStringLiteral(":/Skin/themes/reader/btn_toolbar_right_pressed.svg"),
                                  QStringLiteral(":/Skin/themes/reader/btn_toolbar_right_disabled.svg"), this);
    for (SvgButton *button : {m_leftButton, m_rightButton}) {
        button->resize(14, 58);
        button->setCursor(Qt::PointingHandCursor);
    }
    // The content fills the strip but does not shrink below its layout's minimum; the excess
    // becomes the scroll range.
    setWidgetResizable(true);
    setWidget(m_content);
    // Hides the bar only: its value and range still work and drive the animation and the buttons.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A strip only scrolls sideways; its scroll bars would otherwise show in a grab of the strip.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    for (SvgButton *button : {m_leftButton, m_rightButton}) {
        button->setFixedWidth(20);
        button->hide();
    }
    connect(m_rightButton, &SvgButton::clicked, this, &ScrollableToolBar::scrollRight);
    connect(m_leftButton, &SvgButton::clicked, this, &ScrollableToolBar::scrollLeft);
    connect(m_scrollAnimation, &QPropertyAnimation::finished, this, &ScrollableToolBar::updateButtonVisibility);
    // Controls that grow or shrink later change the range without a resize of the strip.
    connect(horizontalScrollBar(), &QScrollBar::rangeChanged, this, &ScrollableToolBar::updateButtonVisibility);
}

void ScrollableToolBar::addWidget(QWidget *widget)
{
    m_layout->addWidget(widget);
    m_layout->addSpacing(10);
    updateButtonVisibility();
}

void ScrollableToolBar::updateButtonVisibility()
{
    const QScrollBar *bar = horizontalScrollBar();
    m_leftButton->setVisible(bar->value() > 0);
    m_rightButton->setVisible(bar->value() < bar->maximum());
    m_leftButton->setFixedHeight(height());
    m_rightButton->setFixedHeight(height());
    m_leftButton->move(0, 0);
    m_rightButton->move(width() - m_rightButton->width(), 0);
    // The buttons lie outside the layout and overlap the content, so they must be on top to be
    // seen and clicked.
    m_leftButton->raise();
    m_rightButton->raise();
}

void ScrollableToolBar::scrollRight()
{
    const QScrollBar *bar = horizontalScrollBar();
    // A step is the strip's width less one button. With width 300, a 20 wide button and maximum
    // 500, clicks go from 0 to 280, then to 500 since 560 is capped. A click in mid-step counts
    // from the value reached so far, not from the earlier target.
    scrollTo(std::min(bar->value() + width() - m_rightButton->width(), bar->maximum()));
}

void ScrollableToolBar::scrollLeft()
{
    // Mirror of scrollRight(): with the same sizes, 500 goes to 220, then to 0 since -60 is raised
    // to it.
    scrollTo(std::max(horizontalScrollBar()->value() - width() + m_leftButton->width(), 0));
}

void ScrollableToolBar::scrollTo(int target)
{
    // A click during a step re-aims the running animation, which runs on from its current time.
    m_scrollAnimation->setStartValue(horizontalScrollBar()->value());
    m_scrollAnimation->setEndValue(target);
    if (m_scrollAnimation->state() == QAbstractAnimation::Running)
        return;
    m_scrollAnimation->setDuration(500);
    m_scrollAnimation->start();
}

void ScrollableToolBar::resizeEvent(QResizeEvent *event)
{
    // The base class goes first because it brings the scroll range up to date, which the button
    // check reads.
    QScrollArea::resizeEvent(event);
    updateButtonVisibility();
}
