/*
 * Runs the installed maker; the explicit hide keeps the bar from appearing with its parent.
 */
#include "StampTipsFactory.h"

#include <QWidget>

QWidget *createStampTips(QWidget *parent)
{
    const StampTipsFactory &factory = StampTipsMaker::get();
    QWidget *bar = factory ? factory(parent) : nullptr;
    if (bar)
        bar->hide();
    return bar;
}
