#include "DialogHooks.h"

namespace workspace {

namespace {

DialogHooks &hooks()
{
    static DialogHooks installed;
    return installed;
}

}  // namespace

void setDialogHooks(DialogHooks installed)
{
    hooks() = std::move(installed);
}

void showPreferences(QWidget *parent)
{
    if (hooks().preferences)
        hooks().preferences(parent);
}

void showAbout(QWidget *parent)
{
    if (hooks().about)
        hooks().about(parent);
}

void showDocProperties(Engineer *engineer, QWidget *parent)
{
    if (hooks().docProperties)
        hooks().docProperties(engineer, parent);
}

}  // namespace workspace
