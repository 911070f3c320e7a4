#pragma once
// Further dialogs with the password prompt's look, for protecting and unlocking documents and for a user's
// manual signing. The three with a field behave as the prompt: 确定 gives Accepted and the typed text,
// 取消 and the close button give Rejected and an empty text.
#include "PasswordDialogBase.h"

// Asks for the password of a document under rights management (compact title row).
class DocDRMEncryptDlg : public PasswordFieldDlg {
    Q_OBJECT
public:
    explicit DocDRMEncryptDlg(QWidget *parent = nullptr) : PasswordFieldDlg(parent, TitleLook::Compact) {}
};

// Asks for the password that encrypts a document (compact title row).
class DocEncryptDlg : public PasswordFieldDlg {
    Q_OBJECT
public:
    explicit DocEncryptDlg(QWidget *parent = nullptr) : PasswordFieldDlg(parent, TitleLook::Compact) {}
};

// Asks for the password that unlocks a document.
class UnlockDocPasswordDlg : public PasswordFieldDlg {
    Q_OBJECT
public:
    explicit UnlockDocPasswordDlg(QWidget *parent = nullptr) : PasswordFieldDlg(parent, TitleLook::Prompt) {}
};

// The frame of the manual-signing step; its client area is still empty, so it only closes (Rejected).
class UserManuallySignsDlg : public PasswordFrameDlg {
    Q_OBJECT
public:
    explicit UserManuallySignsDlg(QWidget *parent = nullptr) : PasswordFrameDlg(parent, TitleLook::Prompt) {}

public slots:
    void onCancelClicked() { reject(); }
};
