/*
 * Each function looks up its installed hook at the moment of the call and passes the arguments on;
 * an empty std::function tests false and is skipped.
 */
#include "DialogHooks.h"

namespace workspace {

void showPreferences(QWidget *parent)
{
    if (const auto &preferences = InstalledDialogHooks::get().preferences)
        preferences(parent);
}

void showAbout(QWidget *parent)
{
    if (const auto &about = InstalledDialogHooks::get().about)
        about(parent);
}

void showDocProperties(Engineer *engineer, QWidget *parent)
{
    if (const auto &docProperties = InstalledDialogHooks::get().docProperties)
        docProperties(engineer, parent);
}

}  // namespace workspace
