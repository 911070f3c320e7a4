// The toolbar's steps that reach beyond the tab: the window it lives in, the workbench's holders and its side
// column. Without a window (a workbench on its own, in tests) the window's steps do nothing.
#include "Toolbar.h"

#include "SearchBar.h"
#include "SidebarCont.h"
#include "Sidebar.h"
#include "StatusBar.h"
#include "Workbench.h"
#include "WorkbenchHost.h"

namespace {

WorkbenchHost *hostOf(Workbench *workbench)
{
    return workbench ? workbench->mWnd() : nullptr;
}

}  // namespace

void Toolbar::openFileDialog()
{
    if (WorkbenchHost *host = hostOf(m_workbench))
        host->openFileDialog();
}

void Toolbar::openFileDialogForThisTab()
{
    if (WorkbenchHost *host = hostOf(m_workbench))
        host->openCurWorkbenchFileDialog(m_workbench);
}

void Toolbar::closeWindow()
{
    if (WorkbenchHost *host = hostOf(m_workbench))
        host->closeWindow();
}

void Toolbar::showHomeTab()
{
    if (WorkbenchHost *host = hostOf(m_workbench))
        host->showHomeTab();
}

void Toolbar::showHolder(int holder)
{
    if (m_workbench)
        m_workbench->setCurHolderWidget(Workbench::HolderWidget(holder));
}

Sidebar *Toolbar::sideColumn() const
{
    DocumentHolderWidget *holder = DocumentHolderWidget::of(this);
    return holder ? holder->sidebar() : nullptr;
}

SearchBar *Toolbar::searchPanel() const
{
    DocumentHolderWidget *holder = DocumentHolderWidget::of(this);
    return holder ? holder->sidebarCont()->getSearchBar() : nullptr;
}

void Toolbar::startSlide()
{
    if (WorkbenchHost *host = hostOf(m_workbench))
        host->startSlide();
}

StatusBar *Toolbar::statusBar() const
{
    DocumentHolderWidget *holder = DocumentHolderWidget::of(this);
    return holder ? holder->statusbar() : nullptr;
}
