#pragma once

#include <functional>

#include "FloatingWidgetBase.h"

class MainWindow;

// The user card that the avatar button pops up. The widget kit knows no accounts: the account area makes
// the real card and tells whether someone is logged in, through the services it installs at start
// (setUserCardServices). Without them the button gets this empty card and nobody counts as logged in.
class UserCard : public FloatingWidgetBase
{
    Q_OBJECT
public:
    explicit UserCard(QWidget *parent = nullptr);
    ~UserCard() override;

    // The main window, for the card's own actions.
    virtual void setMainWindow(MainWindow *window);
    // Refreshes what the card shows of the logged-in user and shows it where its caller has moved it.
    virtual void showDlg();
};

struct UserCardServices
{
    std::function<UserCard *()> createCard;  // a new hidden card without parent
    std::function<int()> loginStatus;        // 1 while a user is logged in, else 0
};

// Installed once at start by the account area (and by tests); later buttons use them.
void setUserCardServices(UserCardServices services);
const UserCardServices &userCardServices();
