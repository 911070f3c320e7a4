#include "StampTipsFactory.h"

#include <QWidget>

namespace {

StampTipsFactory &installedFactory()
{
    static StampTipsFactory factory;
    return factory;
}

}  // namespace

void setStampTipsFactory(StampTipsFactory factory)
{
    installedFactory() = std::move(factory);
}

QWidget *createStampTips(QWidget *parent)
{
    const StampTipsFactory &factory = installedFactory();
    QWidget *bar = factory ? factory(parent) : nullptr;
    if (bar)
        bar->hide();
    return bar;
}
