#pragma once
// The look shared by the password dialogs: a white 450 x 220 frame whose title bar reads "输入密码" with the
// logo and the close button, and (for the dialogs that ask for a password) the two prompts, the masked
// field and the 确定 / 取消 row. 确定 keeps the typed text and accepts; 取消 and the close button reject
// and keep nothing. The text is never logged.
#include <QDialog>
#include <QString>

#include "DraggableWindow.h"

class QLabel;
class QVBoxLayout;
class SvgButton;
class SvgLineEdit;

class PasswordFrameDlg : public UiCtrl::DraggableWindow<QDialog> {
    Q_OBJECT
public:
    SvgButton *closeButton() const { return m_closeButton; }

protected:
    // Prompt: the program's usual title row. Compact: the layout's own margins and spacing, a 2 px gap after
    // the logo and a plain title style.
    enum class TitleLook { Prompt, Compact };
    PasswordFrameDlg(QWidget *parent, TitleLook look);

private:
    void initCompactTitleBar();

    SvgButton *m_closeButton = nullptr;
};

class PasswordFieldDlg : public PasswordFrameDlg {
    Q_OBJECT
public:
    QString getPassword() const { return m_password; }

    SvgLineEdit *passwordField() const { return m_passwordEdit; }
    QLabel *promptLabel() const { return m_promptLabel; }
    // Asks again after a password the document did not take: the first prompt says so, in red.
    void setLastPasswordWrong();
    SvgButton *confirmButton() const { return m_openButton; }
    SvgButton *cancelButton() const { return m_cancelButton; }

public slots:
    void onOpenClicked();
    void onCancelClicked();

protected:
    PasswordFieldDlg(QWidget *parent, TitleLook look);

private:
    void setupContent();

    QVBoxLayout *m_contentLayout = nullptr;
    QLabel *m_promptLabel = nullptr;
    QLabel *m_hintLabel = nullptr;
    SvgLineEdit *m_passwordEdit = nullptr;
    SvgButton *m_openButton = nullptr;
    SvgButton *m_cancelButton = nullptr;
    QString m_password;
};
