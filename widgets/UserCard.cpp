#include "UserCard.h"

namespace {

UserCardServices &services()
{
    static UserCardServices installed;
    return installed;
}

}  // namespace

UserCard::UserCard(QWidget *parent) : FloatingWidgetBase(false, parent)
{
    setFixedSize(300, 320);
    hide();
}

UserCard::~UserCard() = default;

void UserCard::setMainWindow(MainWindow *) {}

void UserCard::showDlg()
{
    show();
}

void setUserCardServices(UserCardServices installed)
{
    services() = std::move(installed);
}

const UserCardServices &userCardServices()
{
    return services();
}
