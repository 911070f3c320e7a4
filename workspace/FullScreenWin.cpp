#include "FullScreenWin.h"

FullScreenWin::FullScreenWin(QWidget *parent) : QWidget(parent) {}

void FullScreenWin::toggleFullScreen()
{
    if (!m_delegate || !m_delegate->getCavas())
        return;
}

void FullScreenWin::slideOpen(bool open)
{
    if (open && (!m_delegate || !m_delegate->getCavas()))
        return;
    m_sliding = open;
}
