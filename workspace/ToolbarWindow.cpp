// The toolbar's steps that reach beyond the tab: the main window, the tab registry, the workbench's holders
// and its side column. Without a main window (a workbench on its own, in tests) they do nothing.
#include "Toolbar.h"

#include "MainWindow.h"
#include "SearchBar.h"
#include "SidebarCont.h"
#include "Sidebar.h"
#include "StatusBar.h"
#include "TabBus.h"
#include "Workbench.h"

namespace {

MainWindow *mainWindowOf(Workbench *workbench)
{
    return workbench ? workbench->mWnd() : nullptr;
}

}  // namespace

void Toolbar::openFileDialog()
{
    if (MainWindow *window = mainWindowOf(m_workbench))
        window->openFileDialog();
}

void Toolbar::openFileDialogForThisTab()
{
    if (MainWindow *window = mainWindowOf(m_workbench))
        window->openCurWorkbenchFileDialog(m_workbench);
}

void Toolbar::closeWindow()
{
    if (MainWindow *window = mainWindowOf(m_workbench))
        window->close();
}

void Toolbar::showHomeTab()
{
    TabBus::getInstance()->selectedHomeTab();
}

void Toolbar::showHolder(int holder)
{
    if (m_workbench)
        m_workbench->setCurHolderWidget(Workbench::HolderWidget(holder));
}

Sidebar *Toolbar::sideColumn() const
{
    // No holder while the workbench is being taken down.
    DocumentHolderWidget *holder = m_workbench ? m_workbench->docHolder() : nullptr;
    return holder ? holder->sidebar() : nullptr;
}

SearchBar *Toolbar::searchPanel() const
{
    DocumentHolderWidget *holder = m_workbench ? m_workbench->docHolder() : nullptr;
    return holder ? holder->sidebarCont()->getSearchBar() : nullptr;
}

void Toolbar::startSlide()
{
    if (MainWindow *window = mainWindowOf(m_workbench))
        window->startSlide();
}

StatusBar *Toolbar::statusBar() const
{
    DocumentHolderWidget *holder = m_workbench ? m_workbench->docHolder() : nullptr;
    return holder ? holder->statusbar() : nullptr;
}
