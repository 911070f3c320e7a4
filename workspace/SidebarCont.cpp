#include "SidebarCont.h"

#include <QStackedWidget>
#include <QVBoxLayout>

#include "AttachmentBar.h"
#include "BookmarkBar.h"
#include "ContBar.h"
#include "SearchBar.h"
#include "ThumbnailBar.h"

SidebarCont::SidebarCont(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setFixedWidth(200);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    // Each panel is made here, one line each, inside the stack that shows one at a time: moving a styled
    // panel there afterwards would restyle every widget of it once more.
    m_stack = new QStackedWidget(this);
    m_attachmentBar = new AttachmentBar(m_stack);
    m_bookmarkBar = new BookmarkBar(m_stack);
    m_commentBar = new CommentBar(m_stack);
    m_thumbnailBar = new ThumbnailBar(m_stack);
    m_searchBar = new SearchBar(m_stack);
    for (ContBar *bar : std::initializer_list<ContBar *>{m_bookmarkBar, m_thumbnailBar, m_commentBar, m_searchBar,
                                                         m_attachmentBar}) {
        m_stack->addWidget(bar);
        connect(bar, &ContBar::closeSiderbar, this, &SidebarCont::onCloseSiderbar);
    }
    m_layout->addWidget(m_stack);
}

void SidebarCont::setBar(const Sidebar::eSidebarNav &nav)
{
    if (nav < 0 || nav >= m_stack->count())
        return;
    m_stack->setCurrentIndex(nav);
}

void SidebarCont::setSidebarNav(const Sidebar *sidebar)
{
    m_sidebar = sidebar;
}

int SidebarCont::currentBar() const
{
    return m_stack->currentIndex();
}

void SidebarCont::onCloseSiderbar()
{
    hide();
    // Unchecking changes the buttons' state only, never what the column is; the column is held as const to
    // say that it is not owned.
    if (m_sidebar)
        const_cast<Sidebar *>(m_sidebar.data())->updateNavUnchecked();
}
