/*
 * Puts the navigation column and the list side by side and links them; the column is made first
 * because the content's constructor takes it, and learns of the content afterwards.
 */
#include "Startup.h"

#include <QHBoxLayout>

#include "StartupContent.h"
#include "StartupNav.h"

Startup::Startup(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Startup"));
    auto *layout = new QHBoxLayout(this);
    m_nav = new StartupNav(this);
    m_nav->setStartup(this);
    m_content = new StartupContent(m_nav, this);
    m_content->setStartup(this);
    m_nav->setContent(m_content);
    layout->addWidget(m_nav, 0);
    layout->addWidget(m_content, 0);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}
