/*
 * Turns a left press on a label into a signal, and builds on that a card that paints its own
 * content. The card loads its two pictures once, in the constructor; each paint then computes all
 * positions afresh from the current width and the pictures' default sizes, so a resized card
 * centres itself again.
 */
#include "EventClickLabel.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

#include "SkinLoader.h"

EventClickLabel::EventClickLabel(QWidget *parent)
    : QLabel(parent)
{
}

void EventClickLabel::mousePressEvent(QMouseEvent *event)
{
    // A directly connected slot runs before QLabel sees the press, so it must not delete the label
    // on the spot; deleteLater() is the way.
    if (event->button() == Qt::LeftButton)
        emit clicked();
    QLabel::mousePressEvent(event);
}

SVGToolbox::SVGToolbox(const QString &iconPath, const QString &title, const QString &description,
                       const QString &badgePath, QWidget *parent)
    : EventClickLabel(parent)
    , m_iconPath(iconPath)
    , m_title(title)
    , m_description(description)
    , m_badgePath(badgePath)
{
    skin::load(m_iconRenderer, iconPath);
    skin::load(m_badgeRenderer, badgePath);
}

namespace {

QFont cardFont(int pixelSize)
{
    QFont font;
    // Sized in pixels because the paint code places the text by fixed pixel offsets.
    font.setPixelSize(pixelSize);
    font.setFamily(QStringLiteral("Microsoft YaHei"));
    return font;
}

// Draws the text centred across the card with its baseline at y.
void drawCentred(QPainter &painter, int cardWidth, int baseline, const QString &text)
{
    // Measures with the painter's current font, so the caller sets the font first. A text 60 wide
    // on a card 100 wide starts at 20; one wider than the card starts at a negative x and is cut
    // on both sides.
    const int x = (cardWidth - painter.fontMetrics().horizontalAdvance(text)) / 2;
    painter.drawText(QPoint(x, baseline), text);
}

}  // namespace

void SVGToolbox::paintEvent(QPaintEvent *event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const int W = width();

    // A title baseline of 30 holds for a card without an icon. An icon 48 high covers 15 to 63 and
    // moves the baseline to 78, 15 below it.
    int baseline = 30;
    if (m_iconRenderer.isValid()) {
        const QSize icon = m_iconRenderer.defaultSize();
        m_iconRenderer.render(&painter, QRectF((W - icon.width()) / 2, 15, icon.width(), icon.height()));
        baseline += icon.height();
    }
    if (!m_title.isEmpty()) {
        painter.setFont(cardFont(14));
        painter.setPen(QColor(0x33, 0x33, 0x33));
        drawCentred(painter, W, baseline, m_title);
    }
    if (!m_description.isEmpty()) {
        const QFont font = cardFont(12);
        painter.setFont(font);
        painter.setPen(QColor(0x66, 0x66, 0x66));
        // One line height below the title's baseline, even when the title is empty.
        drawCentred(painter, W, baseline + QFontMetrics(font).height(), m_description);
    }
    if (m_badgeRenderer.isValid()) {
        const QSize badge = m_badgeRenderer.defaultSize();
        m_badgeRenderer.render(&painter, QRectF(W - badge.width(), 0, badge.width(), badge.height()));
        painter.setFont(cardFont(12));
        painter.setPen(QColor(0xFF, 0xFF, 0xFF));
        const QFontMetrics metrics = painter.fontMetrics();
        const QString word = QStringLiteral("推荐");
        const int x = (W - badge.width()) + (badge.width() - metrics.horizontalAdvance(word)) / 2;
        // Centres ascent plus descent in the badge: with height 20, ascent 11 and descent 3 the
        // baseline is 14, and the text covers 3 to 17.
        const int y = (badge.height() + metrics.ascent() - metrics.descent()) / 2;
        painter.drawText(QPoint(x, y), word);
    }
}
