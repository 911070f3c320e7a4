#include "Startup.h"

Startup::Startup(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Startup"));
    setStyleSheet(QStringLiteral("#Startup{background:#FFFFFF;}"));
    setAttribute(Qt::WA_StyledBackground);
}
