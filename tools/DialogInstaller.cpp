/*
 * Ties three dialogs to the workspace's hooks. Each exec() blocks until its dialog closes and its
 * result is dropped; the engineer given to docProperties has to stay alive for that whole call.
 */
#include "DialogInstaller.h"

#include "AboutDlg.h"
#include "DialogHooks.h"
#include "DocPropertiesDlg.h"
#include "PreferencesDlg.h"

namespace tools {

void installDialogHooks()
{
    workspace::DialogHooks hooks;
    hooks.preferences = [](QWidget *parent) {
        PreferencesDlg dialog(parent);
        dialog.exec();
    };
    hooks.about = [](QWidget *parent) {
        AboutDlg dialog(parent);
        dialog.exec();
    };
    hooks.docProperties = [](Engineer *engineer, QWidget *parent) {
        DocPropertiesDlg dialog(engineer, parent);
        dialog.exec();
    };
    workspace::InstalledDialogHooks::install(std::move(hooks));
}

}  // namespace tools
