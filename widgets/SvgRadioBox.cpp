/*
 * Adds a marker bar, an icon and two texts on top of a normal checkable push button. The base
 * class paints first and still draws the button's own text(), which is separate from the centre
 * text. The right text takes its width out of the centre text's area, so the two share one row.
 * The setters only store and repaint.
 */
#include "SvgRadioBox.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "SkinLoader.h"
#include "SvgIcon.h"

SvgRadioBox::SvgRadioBox(QWidget *parent)
    : QPushButton(parent)
    , m_rightFont(QStringLiteral("Microsoft YaHei"), 14)
{
    setCheckable(true);
}

void SvgRadioBox::setCenterText(const QString &text)
{
    m_centerText = text;
    update();
}

void SvgRadioBox::setRightString(const QString &text)
{
    m_rightText = text;
    update();
}

void SvgRadioBox::setRightStringFont(const QFont &font)
{
    m_rightFont = font;
    update();
}

void SvgRadioBox::setRightStringColor(const QColor &color)
{
    m_rightColor = color;
    update();
}

void SvgRadioBox::setRightSpaceWidth(int width)
{
    m_rightSpaceWidth = width;
    update();
}

void SvgRadioBox::setCenterTextOffset(double x, double y)
{
    m_textOffsetX = x;
    m_textOffsetY = y;
    update();
}

void SvgRadioBox::setTextAlignment(long long alignment)
{
    m_textAlignment = int(alignment);
    update();
}

void SvgRadioBox::setSvgIconPath(const QString &path)
{
    m_iconPath = path;
    skin::load(m_iconRenderer, path);
    update();
}

void SvgRadioBox::setSvgIconOffset(const QPoint &offset)
{
    m_iconOffset = offset;
    update();
}

void SvgRadioBox::paintEvent(QPaintEvent *event)
{
    QPushButton::paintEvent(event);

    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QStyleOptionButton option;
    initStyleOption(&option);

    // QRect's corner points are inclusive, so the bar is 3 pixels wide.
    if (isChecked())
        painter.fillRect(QRect(QPoint(0, 0), QPoint(2, height() - 1)), QColor(0x23, 0x71, 0xF3));

    if (!m_iconPath.isEmpty())
        drawLeftIcon(painter, m_iconRenderer, m_iconOffset, height());

    // Painting ends here without a centre text, so the right text appears only beside one.
    if (m_centerText.isEmpty())
        return;
    int reserve = 0;
    if (!m_rightText.isEmpty())
        reserve = QFontMetrics(m_rightFont).horizontalAdvance(m_rightText) + m_rightSpaceWidth;
    // With width 200, x offset 40 and a reserve of 38, the centre text gets columns 40-161 and the
    // right text 162-199. With left alignment the extra space therefore falls after the right
    // text.
    const QRect captionRect = option.rect.adjusted(int(m_textOffsetX), int(m_textOffsetY), -reserve, 0);
    style()->drawItemText(&painter, captionRect, m_textAlignment, option.palette, isEnabled(), m_centerText,
                          QPalette::ButtonText);
    if (!m_rightText.isEmpty()) {
        // Set only now, so the centre text keeps the widget's own font. The right colour is used
        // whether or not the button is enabled.
        painter.setFont(m_rightFont);
        painter.setPen(m_rightColor);
        const QRect rightRect(captionRect.right() + 1, captionRect.top(), reserve, captionRect.height());
        painter.drawText(rightRect, m_textAlignment, m_rightText);
    }
}
