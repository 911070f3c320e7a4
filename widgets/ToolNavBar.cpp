/*
 * Paints a 2-pixel underline below a row of widgets and moves it with two animations that only
 * deliver values. A click on an added push button reaches slotUpdatePos, which caches the button's
 * geometry and starts the position animation. Its values pass through slotAnimationChanged to
 * paintEvent, and its natural end clears m_moving. paintEvent uses the animated fields only while
 * m_moving is set; otherwise it takes the line from the current button's geometry.
 */
#include "ToolNavBar.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>
#include <QPushButton>

ToolNavBar::ToolNavBar(QWidget *parent)
    : QWidget(parent), m_positionAnimation(new QVariantAnimation(this)),
      m_lengthAnimation(new QVariantAnimation(this)), m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setFixedHeight(30);
    for (QVariantAnimation *animation : {m_positionAnimation, m_lengthAnimation}) {
        animation->setDuration(100);
        animation->setEasingCurve(QEasingCurve::InQuad);
    }
    connect(m_positionAnimation, &QVariantAnimation::valueChanged, this, &ToolNavBar::slotAnimationChanged);
    connect(m_positionAnimation, &QVariantAnimation::finished, this, &ToolNavBar::slotAnimationFinshed);
    connect(m_lengthAnimation, &QVariantAnimation::valueChanged, this, &ToolNavBar::slotLengthAnimation);
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::All, QPalette::Window, QColor(0xF4, 0xF6, 0xF7));
    setPalette(palette);
}

ToolNavBar::~ToolNavBar() = default;

void ToolNavBar::setLineColor(const QColor &colour)
{
    m_lineColor = colour;
}

void ToolNavBar::addWidget(QWidget *widget)
{
    if (!widget)
        return;
    m_children.append(widget);
    m_layout->addWidget(widget);
    m_layout->addSpacing(30);
    if (auto *button = qobject_cast<QPushButton *>(widget))
        connect(button, &QPushButton::clicked, this, &ToolNavBar::slotUpdatePos);
}

void ToolNavBar::setCurrentButton(QPushButton *button)
{
    if (button == m_currentButton)
        return;
    m_currentButton = button;
    update();
}

void ToolNavBar::slotUpdatePos()
{
    auto *button = qobject_cast<QPushButton *>(sender());
    if (!button)
        return;
    // This must be read before m_currentButton changes below, or the fallback would start the
    // slide at its own destination. An x of 0 in m_lastPos stands for no click yet, and a click on
    // a button at the left edge looks the same; both fall back to the current button's x.
    const int from = m_lastPos.x() != 0 ? m_lastPos.x() : (m_currentButton ? m_currentButton->x() : 0);
    m_currentButton = button;
    // Stopping by hand does not emit finished, so a slide cut short by another click never reaches
    // slotAnimationFinshed.
    m_positionAnimation->stop();
    m_positionAnimation->setStartValue(double(from));
    m_positionAnimation->setEndValue(double(button->x()));
    m_settled = false;
    m_moving = true;
    m_lastPos = button->pos();
    m_buttonWidth = button->width();
    m_buttonHeight = button->height();
    m_lineLength = button->width();
    m_lineOffset = 0;
    m_textWidth = QFontMetrics(QApplication::font()).horizontalAdvance(button->text());
    m_positionAnimation->start();
}

void ToolNavBar::slotAnimationChanged(const QVariant &value)
{
    m_animatedX = int(value.toDouble());
    update();
}

QPoint ToolNavBar::fullWidthPoint() const
{
    return QPoint(m_buttonWidth, 0);
}

QPoint ToolNavBar::textWidthPoint() const
{
    // The point is a pair, not a position: x carries the line's length and y its offset from the
    // button's left edge, so one animation moves both together. A button 80 wide with text 40 wide
    // gives (40, 20).
    return QPoint(m_textWidth, (m_buttonWidth - m_textWidth) / 2);
}

void ToolNavBar::runLengthAnimation(const QPoint &from, const QPoint &to)
{
    m_lengthAnimation->stop();
    m_lengthAnimation->setStartValue(from);
    m_lengthAnimation->setEndValue(to);
    m_lengthAnimation->start();
}

void ToolNavBar::slotAnimationFinshed()
{
    m_settled = true;
    m_moving = false;
    if (!m_hovered)
        runLengthAnimation(fullWidthPoint(), textWidthPoint());
    update();
}

void ToolNavBar::slotLengthAnimation(const QVariant &value)
{
    const QPoint point = value.toPoint();
    m_lineLength = point.x();
    m_lineOffset = point.y();
    update();
}

void ToolNavBar::slotEnter()
{
    m_hovered = true;
    // The sender test lets only the current button stretch the line; a direct call has no sender
    // and just records the hover. While a slide runs m_settled is false, so the slide keeps its
    // line.
    if (sender() && sender() == m_currentButton && m_settled)
        runLengthAnimation(textWidthPoint(), fullWidthPoint());
}

void ToolNavBar::slotLeave()
{
    m_hovered = false;
    if (sender() && sender() == m_currentButton && m_settled)
        runLengthAnimation(fullWidthPoint(), textWidthPoint());
}

void ToolNavBar::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    // Flat ends: the line runs exactly under the button, not a pixel beyond either side.
    painter.setPen(QPen(m_lineColor.isValid() ? m_lineColor : QColor(Qt::black), 2, Qt::SolidLine, Qt::FlatCap));
    if (m_moving) {
        if (m_animatedX == 0 && m_lineOffset == 0)
            return;
        const int x = m_animatedX + m_lineOffset;
        const int y = m_lastPos.y() + m_buttonHeight;
        painter.drawLine(x, y, x + m_lineLength, y);
    } else if (m_currentButton) {
        // The geometry is read at each paint, so the resting line follows the button when the
        // layout moves or resizes it.
        const QRect button = m_currentButton->geometry();
        const int y = button.y() + button.height();
        painter.drawLine(button.x(), y, button.x() + button.width(), y);
    }
}
