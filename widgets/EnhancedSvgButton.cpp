/*
 * Paints a button in three layers: the background by way of the base class, then an icon, then a
 * caption. Each paint works out one state index first and uses it to pick the background, the icon
 * and the text colour, so the three cannot disagree. The setters only fill the per-state arrays
 * and the font that the next paint reads.
 */
#include "EnhancedSvgButton.h"

#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "SkinLoader.h"

EnhancedSvgButton::EnhancedSvgButton(const QString &normal, const QString &hover, const QString &pressed,
                                     const QString &disabled, QWidget *parent)
    : SvgButton(normal, hover, pressed, disabled, parent)
{
}

void EnhancedSvgButton::setIconImages(const QString &normal, const QString &hover, const QString &pressed,
                                      const QString &disabled)
{
    // The order here must match the State enum, because the paint code indexes the renderers by
    // state.
    const QString paths[StateCount] = {normal, hover, pressed, disabled};
    for (int i = 0; i < StateCount; ++i) {
        m_iconPaths[i] = paths[i];
        skin::load(m_iconRenderers[i], paths[i]);
    }
}

void EnhancedSvgButton::setTextPosition(const QPoint &position)
{
    m_textPosition = position;
    update();
}

void EnhancedSvgButton::setTextColors(const QColor &normal, const QColor &hover, const QColor &pressed,
                                      const QColor &disabled)
{
    m_textColors[Normal] = normal;
    m_textColors[Hover] = hover;
    m_textColors[Pressed] = pressed;
    m_textColors[Disabled] = disabled;
    update();
}

void EnhancedSvgButton::setTextFontSize(int pointSize)
{
    m_textFont.setPointSize(pointSize);
    update();
}

void EnhancedSvgButton::setTextFontFamily(const QString &family)
{
    m_textFont.setFamily(family);
    update();
}

void EnhancedSvgButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QStyleOptionButton option;
    initStyleOption(&option);

    // The order of the tests is the priority: disabled beats checked or held down, which beats
    // hover. A checked button under the mouse therefore keeps its pressed look, and a disabled one
    // ignores both.
    State state = Normal;
    if (!isEnabled())
        state = Disabled;
    else if (isChecked() || (option.state & QStyle::State_Sunken))
        state = Pressed;
    else if (option.state & QStyle::State_MouseOver)
        state = Hover;

    QSvgRenderer *backgrounds[StateCount] = {m_normalRenderer.get(), m_hoverRenderer.get(),
                                             m_pressedRenderer.get(), m_disabledRenderer.get()};
    paintBackground(painter, backgrounds[state]);

    QSvgRenderer &icon = m_iconRenderers[state];
    // A state whose picture did not load gets no icon at all; the normal picture is not used in
    // its place. The icon keeps its own default size and is not scaled to the button.
    if (icon.isValid())
        icon.render(&painter, QRectF(m_iconOffset, icon.defaultSize()));

    QColor color = m_textColors[state];
    if (!color.isValid()) {
        const QPalette::ColorGroup group = state == Disabled ? QPalette::Disabled : QPalette::Active;
        color = option.palette.color(group, QPalette::ButtonText);
    }
    painter.setPen(color);
    // A font without a family but with a size still applies: setTextFontSize alone changes the size.
    if (!m_textFont.family().isEmpty() || m_textFont.pointSize() > 0)
        painter.setFont(m_textFont);

    const QString caption = text();
    if (!caption.isEmpty()) {
        // Measured after setFont, so the box fits the caption in the font really used.
        // m_textPosition is thus the top-left corner of the text, and a long caption is neither
        // wrapped nor shortened.
        const QFontMetrics metrics = painter.fontMetrics();
        painter.drawText(QRect(m_textPosition, QSize(metrics.horizontalAdvance(caption), metrics.height())),
                         Qt::AlignLeft | Qt::AlignVCenter, caption);
    }
}
