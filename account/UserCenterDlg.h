#pragma once
// The user card under the avatar button: a header with the card's picture, the default avatar, the user's
// name and a copy button for the account's identifier, and the logout button at the bottom; 300 x 320 (its
// 10-pixel shadow margin included), without title bar, hidden until shown. Each showing reads the user
// centre again; the card keeps no user data of its own.
#include <functional>

#include "UserCard.h"

class LoginObserver;
class QLabel;
class QPushButton;
class SvgLabel;

class UserCenterDlg : public UserCard
{
    Q_OBJECT
public:
    // How the card reaches the main window's login hooks; the program installs it at start (the account area
    // does not know the main window's class).
    using ObserverOf = std::function<LoginObserver *(MainWindow *)>;

    explicit UserCenterDlg(QWidget *parent = nullptr);
    ~UserCenterDlg() override;

    void setMainWindow(MainWindow *window) override;
    // Told of a logout; setMainWindow sets it through the installed lookup, tests set it directly.
    void setLoginObserver(LoginObserver *observer) { m_observer = observer; }
    // Refreshes the card from the user centre, then shows it.
    void showDlg() override;

    static void setObserverOf(ObserverOf lookup);

    // The name the card shows, whole (the label shortens a name too long for the card).
    QString shownName() const;
    QWidget *headerPanel() const { return m_header; }
    QLabel *nameLabel() const { return m_name; }
    QPushButton *copyButton() const { return m_btnCopy; }
    QPushButton *logoutButton() const { return m_btnLogout; }

public slots:
    // Puts the logged-in user's identifier on the clipboard; nothing without a user or an identifier.
    void onBtnCopyUID();
    // Hides the card, logs the user out and tells the main window; nothing without a logged-in user.
    void onBtnLogout();

private:
    void updateUserInfo();
    void showLoggedOut();
    void showName(const QString &name);

    QWidget *m_header = nullptr;
    SvgLabel *m_avatar = nullptr;
    QLabel *m_name = nullptr;
    QString m_fullName;  // the name the label shows, before it is shortened to fit
    QPushButton *m_btnCopy = nullptr;
    QPushButton *m_btnLogout = nullptr;
    MainWindow *m_mainWindow = nullptr;
    LoginObserver *m_observer = nullptr;
};

// Installs the card and the login status of the user centre as the avatar button's services, and the lookup
// of the main window's login hooks; the program calls it once at start, before the title bar is built.
void registerUserCard(UserCenterDlg::ObserverOf observerOf = {});
