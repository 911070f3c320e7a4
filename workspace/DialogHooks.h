#pragma once
// How the workspace's and the shell's menus open the document dialogs, which live in a library above the
// workspace: the program installs the real functions at start, tests install fakes. Until something is
// installed the calls do nothing.
#include <functional>

#include "InstalledHook.h"

class Engineer;
class QWidget;

namespace workspace {

struct DialogHooks {
    std::function<void(QWidget *parent)> preferences;  // the file menu's "设置"
    std::function<void(QWidget *parent)> about;        // the file menu's "帮助"
    // The canvas menu's "属性" for the document the engineer holds (lent for the call).
    std::function<void(Engineer *engineer, QWidget *parent)> docProperties;
};

using InstalledDialogHooks = InstalledHook<struct DialogHooksTag, DialogHooks>;

void showPreferences(QWidget *parent);
void showAbout(QWidget *parent);
void showDocProperties(Engineer *engineer, QWidget *parent);

}  // namespace workspace
