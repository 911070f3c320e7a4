#include "PasswordInputDlg.h"

#include "Engineer.h"

void installPasswordPrompt(std::function<QWidget *()> parentWindow)
{
    Engineer::setPasswordPrompt([parentWindow](QString &password) {
        PasswordInputDlg dialog(parentWindow ? parentWindow() : nullptr);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        password = dialog.getPassword();
        return true;
    });
}
