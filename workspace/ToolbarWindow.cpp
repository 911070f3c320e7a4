// The toolbar's steps that reach beyond the tab: the main window, the tab registry, the workbench's holders
// and its side column. Each does nothing where its callee does not exist yet.
#include "Toolbar.h"

#include "Sidebar.h"
#include "StatusBar.h"
#include "Workbench.h"

void Toolbar::openFileDialog()
{
}

void Toolbar::openFileDialogForThisTab()
{
}

void Toolbar::closeWindow()
{
}

void Toolbar::showHomeTab()
{
}

void Toolbar::showHolder(int holder)
{
    Q_UNUSED(holder);
}

Sidebar *Toolbar::sideColumn() const
{
    return nullptr;
}

void Toolbar::startSlide()
{
}

StatusBar *Toolbar::statusBar() const
{
    return nullptr;
}
