/*
 * Paints push buttons from SVG pictures through two paintEvent() overloads. The one Qt calls
 * prepares the painter and style option, then hands them to the virtual one, which subclasses
 * override to pick another background. Icon and caption come from one shared step, so they look
 * the same in every subclass. The setters store a value and schedule a repaint.
 */
#include "SvgButton.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

#include "SkinLoader.h"
#include "SvgIcon.h"

SvgButton::SvgButton(const QString &normal, const QString &hover, const QString &pressed,
                     const QString &disabled, QWidget *parent)
    : QPushButton(parent)
{
    setImages(normal, hover, pressed, disabled);
}

SvgButton::SvgButton(QWidget *parent)
    : QPushButton(parent)
{
}

void SvgButton::setImages(const QString &normal, const QString &hover, const QString &pressed,
                          const QString &disabled)
{
    m_normalPath = normal;
    m_hoverPath = hover;
    m_pressedPath = pressed;
    m_disabledPath = disabled;
    m_normalRenderer = skin::shared(normal);
    m_hoverRenderer = skin::shared(hover);
    m_pressedRenderer = skin::shared(pressed);
    m_disabledRenderer = skin::shared(disabled);
    update();
}

void SvgButton::setSvgIconPath(const QString &path)
{
    m_iconPath = path;
    // The icon is loaded into this button's own renderer, unlike the state pictures, which are
    // shared.
    skin::load(m_iconRenderer, path);
    update();
}

void SvgButton::setSvgIconOffset(const QPoint &offset)
{
    m_iconOffset = offset;
    update();
}

void SvgButton::setTextOffset(double x, double y)
{
    m_textOffsetX = x;
    m_textOffsetY = y;
    update();
}

void SvgButton::setTextAlignment(long long alignment)
{
    m_textAlignment = int(alignment);
    update();
}

void SvgButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Virtual call: the radio classes enter here with the painter and option already set up.
    paintEvent(painter, option);
}

void SvgButton::paintEvent(QPainter &painter, QStyleOptionButton &option)
{
    paintBackground(painter, stateRenderer(option));
    paintIconAndCaption(painter, option);
}

QSvgRenderer *SvgButton::stateRenderer(const QStyleOptionButton &option)
{
    // The order sets the priority: a pressed button is normally also under the mouse, so testing
    // hover first would hide the pressed picture. Being checked plays no part here.
    if (!isEnabled())
        return m_disabledRenderer.get();
    if (option.state & QStyle::State_Sunken)
        return m_pressedRenderer.get();
    if (option.state & QStyle::State_MouseOver)
        return m_hoverRenderer.get();
    return m_normalRenderer.get();
}

void SvgButton::paintBackground(QPainter &painter, QSvgRenderer *renderer)
{
    if (renderer && renderer->isValid())
        renderer->render(&painter, QRectF(0, 0, width(), height()));
}

void SvgButton::paintIconAndCaption(QPainter &painter, QStyleOptionButton &option)
{
    if (!m_iconPath.isEmpty())
        drawLeftIcon(painter, m_iconRenderer, m_iconOffset, height());
    option.text = text();
    // Only the left and top edges move, and fractions are dropped. Left-aligned text shifts by the
    // full offset; centred text shifts by half, so an x offset of 20 moves it 10 pixels.
    const QRect captionRect = option.rect.adjusted(int(m_textOffsetX), int(m_textOffsetY), 0, 0);
    style()->drawItemText(&painter, captionRect, m_textAlignment, option.palette, isEnabled(), option.text,
                          QPalette::ButtonText);
}

SvgRadioButton::SvgRadioButton(const QString &normal, const QString &hover, const QString &pressed,
                               const QString &disabled, QWidget *parent)
    : SvgButton(normal, hover, pressed, disabled, parent)
{
    setCheckable(true);
}

// The button is not checkable until the owner calls setCheckable(true); before that setChecked()
// has no effect and the unchecked path is painted.
SvgRadioButton::SvgRadioButton(QWidget *parent)
    : SvgButton(parent)
{
}

void SvgRadioButton::paintEvent(QPainter &painter, QStyleOptionButton &option)
{
    if (!isChecked()) {
        // The qualified call runs the base painting; an unqualified one would come back to this
        // override.
        SvgButton::paintEvent(painter, option);
        return;
    }
    paintBackground(painter, m_pressedRenderer.get());
    paintIconAndCaption(painter, option);
}

HandSelectionArrowRadio::HandSelectionArrowRadio(const QString &normal, const QString &hover,
                                                 const QString &pressed, const QString &disabled, QWidget *parent)
    : SvgRadioButton(normal, hover, pressed, disabled, parent)
{
}

HandSelectionArrowRadio::HandSelectionArrowRadio(QWidget *parent)
    : SvgRadioButton(parent)
{
}

// Needed for buttons that can be disabled while checked; the four pictures given at construction
// are not used as a fallback for that state.
void HandSelectionArrowRadio::setCheckedDisabledImage(const QString &path)
{
    m_checkedDisabledRenderer = skin::shared(path);
    update();
}

void HandSelectionArrowRadio::paintEvent(QPainter &painter, QStyleOptionButton &option)
{
    // Only checked and disabled together is handled here. A checked, enabled button goes to
    // SvgRadioButton and gets the pressed picture; an unchecked one goes on to the state choice.
    if (!isChecked() || isEnabled()) {
        SvgRadioButton::paintEvent(painter, option);
        return;
    }
    paintBackground(painter, m_checkedDisabledRenderer.get());
    paintIconAndCaption(painter, option);
}
