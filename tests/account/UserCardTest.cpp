// The account area's user card behind the avatar button, and the user centre as far as the button asks.
#include <gtest/gtest.h>

#include <QEnterEvent>
#include <QTest>

#include "UserCenterDlg.h"
#include "UserFaceButton.h"
#include "UserManager.h"

TEST(UserCard, RegisteredCardIsTheUserCentresWhiteCardWithoutTitleBar)
{
    registerUserCard();
    UserFaceButton button{QString(), QString(), QString(), QString()};
    auto *card = qobject_cast<UserCenterDlg *>(button.card());
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(card->size(), QSize(300, 320));
    EXPECT_EQ(card->parentWidget(), nullptr);
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(card->findChild<QWidget *>(QStringLiteral("titleBar")), nullptr);
    EXPECT_TRUE(card->isWindow());

    // Logged out: hovering the avatar neither places nor shows the card.
    button.setGeometry(1000, 5, 90, 24);
    button.show();
    const QPoint before = card->pos();
    button.setAttribute(Qt::WA_UnderMouse, true);
    QEnterEvent enter(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_FALSE(card->isVisible());
    EXPECT_EQ(card->pos(), before);

    // Shown by hand, the card names a user without a name "User" over the default avatar.
    card->showDlg();
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->shownName(), QStringLiteral("User"));
    const QImage picture = card->grab().toImage();
    EXPECT_EQ(picture.pixelColor(150, 40), QColor(Qt::white));

    // Logged in, hovering the avatar centres the card under the button and names the user.
    card->hide();
    UserManager::GetInstance()->GetCurLoginUserInfo()->nickname = L"小明";
    UserManager::GetInstance()->SetLoginStatus(1);
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&button, &leave);
    QCoreApplication::sendEvent(&button, &enter);
    EXPECT_TRUE(card->isVisible());
    EXPECT_EQ(card->pos(), QPoint(895, 27));
    EXPECT_EQ(card->shownName(), QStringLiteral("小明"));
    UserManager::GetInstance()->SetLoginStatus(0);
    UserManager::GetInstance()->GetCurLoginUserInfo()->nickname.clear();
    setUserCardServices({});
}
