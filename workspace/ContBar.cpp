/*
 * Gives the side panels a shared frame style and a guarded canvas pointer, which reads as null
 * once the canvas has been destroyed.
 */
#include "ContBar.h"

#include "Canvas.h"
#include "Engineer.h"

ContBar::ContBar(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ContBar"));
    setStyleSheet(QStringLiteral("#ContBar {background-color: #F4F6F7;border-right: 1px solid #DDDDDD;"
                                 "border-left: 0px;border-top: 0px;border-bottom: 0px;}"));
}

void ContBar::setCanvas(Canvas *canvas)
{
    m_canvas = canvas;
}

Canvas *ContBar::canvas() const
{
    return m_canvas.data();
}

void ContBar::load()
{
}
