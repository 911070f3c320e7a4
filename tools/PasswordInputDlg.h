#pragma once

#include <functional>

#include <QDialog>
#include <QString>

#include "DraggableWindow.h"

class QLabel;
class QVBoxLayout;
class SvgButton;
class SvgLabel;
class SvgLineEdit;

// The modal prompt for the viewing password of an encrypted document. It only collects the text: it does
// not check the password, count attempts or show errors. 确定 accepts (an empty field too), 取消 and the
// title bar's close button reject; the password is kept only when confirmed.
class PasswordInputDlg : public UiCtrl::DraggableWindow<QDialog> {
    Q_OBJECT
public:
    explicit PasswordInputDlg(QWidget *parent = nullptr);

    QString getPassword() const { return m_password; }

    SvgLineEdit *passwordField() const { return m_passwordEdit; }
    SvgButton *confirmButton() const { return m_openButton; }
    SvgButton *cancelButton() const { return m_cancelButton; }
    SvgButton *closeButton() const { return m_closeButton; }

public slots:
    void onOpenClicked();
    void onCancelClicked();

private:
    void initTitleBar();
    void setupContent();

    SvgLabel *m_logoLabel = nullptr;
    SvgButton *m_closeButton = nullptr;
    QVBoxLayout *m_contentLayout = nullptr;
    QLabel *m_promptLabel = nullptr;
    QLabel *m_hintLabel = nullptr;
    SvgLineEdit *m_passwordEdit = nullptr;
    SvgButton *m_openButton = nullptr;
    SvgButton *m_cancelButton = nullptr;
    QString m_password;
};

// Makes the document facade ask for passwords with this dialog, over the window `parentWindow` gives (the
// main window; none when it gives null). The program calls it once at start.
void installPasswordPrompt(std::function<QWidget *()> parentWindow = {});
