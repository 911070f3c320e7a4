/*
 * Builds the fallback card, empty, hidden and fixed at 300 x 320, and keeps the services in one
 * InstalledHook slot that setUserCardServices fills and userCardServices reads.
 */
#include "UserCard.h"

#include "InstalledHook.h"

namespace {

using InstalledServices = InstalledHook<struct UserCardServicesTag, UserCardServices>;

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
    InstalledServices::install(std::move(installed));
}

const UserCardServices &userCardServices()
{
    return InstalledServices::get();
}
