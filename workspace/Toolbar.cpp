#include "Toolbar.h"

Toolbar::Toolbar(QWidget *parent) : QWidget(parent)
{
    setFixedHeight(0);
}

bool Toolbar::openDocument(const QString &)
{
    return false;
}

bool Toolbar::generateDocument(const QString &)
{
    return false;
}

bool Toolbar::generateImageDocument(const QString &, const QString &)
{
    return false;
}
