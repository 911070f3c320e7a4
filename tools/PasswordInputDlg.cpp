/*
 * Connects Engineer's password requests to a modal dialog, built anew for each request; the
 * caller's password is written only after the dialog was accepted.
 */
#include "PasswordInputDlg.h"

#include "Engineer.h"

void installPasswordPrompt(std::function<QWidget *()> parentWindow)
{
    Engineer::setPasswordPrompt([parentWindow](QString &password, bool lastWasWrong) {
        PasswordInputDlg dialog(parentWindow ? parentWindow() : nullptr);
        if (lastWasWrong)
            dialog.setLastPasswordWrong();
        if (dialog.exec() != QDialog::Accepted)
            return false;
        password = dialog.getPassword();
        return true;
    });
}
