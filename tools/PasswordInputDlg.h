#pragma once

#include <functional>

#include "PasswordDialogBase.h"

// The modal prompt for the viewing password of an encrypted document. It only collects the text: it does
// not check the password or count attempts; asked again after a wrong password it says that the last one
// was wrong. 确定 accepts (an empty field too), 取消 and the
// title bar's close button reject; the password is kept only when confirmed.
class PasswordInputDlg : public PasswordFieldDlg {
    Q_OBJECT
public:
    explicit PasswordInputDlg(QWidget *parent = nullptr) : PasswordFieldDlg(parent, TitleLook::Prompt) {}
};

// Makes the document facade ask for passwords with this dialog, over the window `parentWindow` gives (the
// main window; none when it gives null). The program calls it once at start.
void installPasswordPrompt(std::function<QWidget *()> parentWindow = {});
