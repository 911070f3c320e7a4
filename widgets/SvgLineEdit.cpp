/*
 * Draws an icon over a normally painted line edit; the setters only move the icon.
 */
#include "SvgLineEdit.h"

#include <QPainter>

#include "SkinLoader.h"

SvgLineEdit::SvgLineEdit(const QString &iconPath, QWidget *parent)
    : QLineEdit(parent)
    , m_iconPath(iconPath)
{
    skin::load(m_renderer, iconPath);
}

void SvgLineEdit::setLeftMargin(int margin)
{
    m_leftMargin = margin;
    update();
}

void SvgLineEdit::setIconVerticalAlignment(Qt::Alignment alignment)
{
    m_iconAlignment = int(alignment);
    update();
}

void SvgLineEdit::paintEvent(QPaintEvent *event)
{
    // The base goes first, as its background would cover the icon.
    QLineEdit::paintEvent(event);
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    if (!m_renderer.isValid())
        return;
    const QSize icon = m_renderer.defaultSize();
    // In a 30-pixel edit a 16-pixel icon sits at y = 7, or at 14 when bottom-aligned. A taller
    // icon gets a negative y and is clipped.
    int y = (height() - icon.height()) / 2;
    if (m_iconAlignment == Qt::AlignTop)
        y = 0;
    else if (m_iconAlignment == Qt::AlignBottom)
        y = height() - icon.height();
    m_renderer.render(&painter, QRectF(m_leftMargin, y, icon.width(), icon.height()));
}
