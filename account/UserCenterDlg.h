#pragma once

#include "UserCard.h"

class QLabel;

// The user card under the avatar button: the user's avatar and name on a white card 300 x 320 (its
// 10-pixel shadow margin included), without title bar; hidden until shown.
class UserCenterDlg : public UserCard
{
    Q_OBJECT
public:
    explicit UserCenterDlg(QWidget *parent = nullptr);
    ~UserCenterDlg() override;

    void setMainWindow(MainWindow *window) override;
    // Refreshes the avatar and the name ("User" when the name is empty) from the user centre, then shows.
    void showDlg() override;

    QString shownName() const;

private:
    MainWindow *m_mainWindow = nullptr;
    QLabel *m_avatar;
    QLabel *m_name;
};

// Installs the card and the login status of the user centre as the avatar button's services; the program
// calls it once at start, before the title bar is built.
void registerUserCard();
