/*
 * Replaces the check box's painting with one of eight pictures plus centred text. A picture's slot
 * number links the constructor's path order, the public setters and the sum in paintEvent(), so
 * all three must change together.
 */
#include "SvgCheckBox.h"

#include <QPainter>
#include <QSvgRenderer>

#include "SkinLoader.h"

SvgCheckBox::SvgCheckBox(const QString &uncheckedNormal, const QString &uncheckedHover,
                         const QString &uncheckedPressed, const QString &uncheckedDisabled,
                         const QString &checkedNormal, const QString &checkedHover, const QString &checkedPressed,
                         const QString &checkedDisabled, QWidget *parent)
    : QCheckBox(parent)
{
    const QString paths[8] = {uncheckedNormal, uncheckedHover, uncheckedPressed, uncheckedDisabled,
                              checkedNormal,   checkedHover,   checkedPressed,   checkedDisabled};
    for (int i = 0; i < 8; ++i) {
        // The check box is the parent, so Qt deletes the renderers with it.
        m_renderers[i] = new QSvgRenderer(this);
        m_paths[i] = paths[i];
        skin::load(*m_renderers[i], paths[i]);
    }
}

// The index is not checked; callers must pass 0 to 7. The existing renderer is reloaded, so the
// pointers stay the same for the widget's life.
void SvgCheckBox::setPicture(int index, const QString &path)
{
    m_paths[index] = path;
    skin::load(*m_renderers[index], path);
    update();
}

void SvgCheckBox::setUncheckedNormalSvg(const QString &path) { setPicture(0, path); }
void SvgCheckBox::setUncheckedHoverSvg(const QString &path) { setPicture(1, path); }
void SvgCheckBox::setUncheckedPressedSvg(const QString &path) { setPicture(2, path); }
void SvgCheckBox::setUncheckedDisabledSvg(const QString &path) { setPicture(3, path); }
void SvgCheckBox::setCheckedNormalSvg(const QString &path) { setPicture(4, path); }
void SvgCheckBox::setCheckedHoverSvg(const QString &path) { setPicture(5, path); }
void SvgCheckBox::setCheckedPressedSvg(const QString &path) { setPicture(6, path); }
void SvgCheckBox::setCheckedDisabledSvg(const QString &path) { setPicture(7, path); }

void SvgCheckBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The base picks the group and the state adds to it: checked and hovered is 4 + 1 = 5,
    // unchecked and disabled is 0 + 3 = 3. Disabled wins over pressed, and pressed over hover.
    int index = isChecked() ? 4 : 0;
    if (!isEnabled())
        index += 3;
    else if (isDown())
        index += 2;
    else if (testAttribute(Qt::WA_UnderMouse))
        index += 1;
    QSvgRenderer *renderer = m_renderers[index];
    if (renderer->isValid())
        renderer->render(&painter, QRectF(rect()));
    // A disabled widget's palette yields its disabled colours, so the text needs no case of its
    // own.
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(QPoint(0, 0), QPoint(width() - 1, height() - 1)), Qt::AlignCenter, text());
}
