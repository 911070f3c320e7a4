// The account area's user card behind the avatar button: what it shows logged in and out, the copy and logout
// buttons, and its pictures.
#include <gtest/gtest.h>

#include <algorithm>

#include <QClipboard>
#include <QEnterEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include "AccountTestEnv.h"
#include "GuiTestSupport.h"
#include "LoginObserver.h"
#include "ProfileString.h"
#include "UserCenterDlg.h"
#include "UserCentrerCache.h"
#include "UserFaceButton.h"
#include "UserManager.h"

namespace {

class RecordingObserver : public LoginObserver {
public:
    void UpdateUserInfo(int, const UserInfo &) override {}
    void updateLoginStatus(bool loggedIn) override { told << loggedIn; }
    QList<bool> told;
};

// A fresh account folder in a temporary home; the shared user centre starts logged out and ends so.
class UserCardTest : public testing::Test {
protected:
    UserCardTest()
    {
        users()->Init();
        if (users()->GetLoginStatus() == 1)
            users()->LoginOut();
    }
    ~UserCardTest() override
    {
        if (users()->GetLoginStatus() == 1)
            users()->LoginOut();
        users()->SetLoginStatus(0);
    }
    static UserManager *users() { return UserManager::GetInstance(); }
    // Logs a user in as a login reply does: the user is current, "user.ini" and one row are written.
    void logIn(const std::wstring &onlyId, const std::wstring &nickname)
    {
        UserInfo user;
        user.userId = 4242;
        user.onlyId = onlyId;
        user.nickname = nickname;
        user.loginType = 2;
        ASSERT_TRUE(users()->OnLoginSucess(&user));
    }
    bool rowOf(int64_t userId) const
    {
        UserCentrerCache cache;
        if (!cache.Open(users()->dataDir() + L"user.db"))
            return false;
        return cache.QueryLoginUserByLoginId(userId, [](auto &&...) {});
    }
    QString iniUserId() const
    {
        wchar_t out[64] = L"";
        GetPrivateProfileString(L"UserInfo", L"UserID", L"", out, 64, users()->userIniPath());
        return QString::fromWCharArray(out);
    }

    marvane::test::TemporaryHome home_;
    UserCenterDlg card;
    RecordingObserver observer;
};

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

    // Logged in, hovering the avatar centres the card under the button and names the user.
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

TEST_F(UserCardTest, ShowsTheNicknameAsPlainTextUserWithoutOneAndUnknowLoggedOut)
{
    struct Case {
        bool loggedIn;
        std::wstring nickname;
        QString shown;
    };
    const Case cases[] = {
        {false, L"", "Unknow"},
        {false, L"小明", "Unknow"},  // a name left over from a logout is not shown
        {true, L"", "User"},
        {true, L"小明", "小明"},
        {true, L"<b>x</b>", "<b>x</b>"},
    };
    for (const Case &c : cases) {
        users()->GetCurLoginUserInfo()->nickname = c.nickname;
        users()->SetLoginStatus(c.loggedIn ? 1 : 0);
        card.showDlg();
        EXPECT_TRUE(card.isVisible());
        EXPECT_EQ(card.shownName(), c.shown) << c.shown.toStdString();
        card.hide();
    }
    users()->GetCurLoginUserInfo()->nickname.clear();

    // A nickname that looks like markup is drawn as its characters: the ink spans the width of all eight
    // characters, not of the one bold "x" that markup would leave.
    users()->SetLoginStatus(1);
    users()->GetCurLoginUserInfo()->nickname = L"<b>x</b>";
    card.showDlg();
    const QImage shown = card.nameLabel()->grab().toImage();
    int left = shown.width(), right = -1;
    for (int y = 0; y < shown.height(); ++y) {
        for (int x = 0; x < shown.width(); ++x) {
            if (qGray(shown.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
    }
    const QFontMetrics metrics(card.nameLabel()->font());
    ASSERT_GE(right, left) << "the name is drawn";
    EXPECT_GT(right - left + 1, metrics.horizontalAdvance(QStringLiteral("<b>x</b>")) * 3 / 4);
    users()->GetCurLoginUserInfo()->nickname.clear();
}

TEST_F(UserCardTest, CopyPutsTheIdentifierOnTheClipboardAndNothingElse)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    struct Case {
        bool loggedIn;
        std::wstring onlyId;
        QString onClipboard;
    };
    const Case cases[] = {
        {true, L"u-42", "u-42"},
        {true, L"", "before"},       // an empty identifier leaves the clipboard
        {false, L"u-42", "before"},  // so does a logged-out card
    };
    for (const Case &c : cases) {
        clipboard->setText(QStringLiteral("before"));
        users()->GetCurLoginUserInfo()->onlyId = c.onlyId;
        users()->SetLoginStatus(c.loggedIn ? 1 : 0);
        card.showDlg();
        QTest::mouseClick(card.copyButton(), Qt::LeftButton);
        EXPECT_EQ(clipboard->text(QClipboard::Clipboard), c.onClipboard) << c.onClipboard.toStdString();
        EXPECT_TRUE(card.isVisible()) << "copying shows nothing and keeps the card";
    }
    users()->GetCurLoginUserInfo()->onlyId.clear();
}

TEST_F(UserCardTest, LogoutHidesTheCardForgetsTheUserAndTellsTheMainWindow)
{
    logIn(L"u-42", L"小明");
    ASSERT_TRUE(rowOf(4242));
    ASSERT_EQ(iniUserId(), "4242");
    card.setLoginObserver(&observer);
    card.showDlg();
    ASSERT_EQ(card.shownName(), "小明");

    QTest::mouseClick(card.logoutButton(), Qt::LeftButton);
    EXPECT_FALSE(card.isVisible());
    EXPECT_EQ(card.shownName(), "Unknow");
    EXPECT_EQ(users()->GetLoginStatus(), 0);
    EXPECT_EQ(iniUserId(), "-1");
    EXPECT_FALSE(rowOf(4242)) << "the user's rows leave user.db";
    EXPECT_EQ(observer.told, QList<bool>{false});

    // Logged out, both buttons do nothing.
    card.showDlg();
    QTest::mouseClick(card.logoutButton(), Qt::LeftButton);
    EXPECT_TRUE(card.isVisible());
    EXPECT_EQ(observer.told, QList<bool>{false});
}

TEST_F(UserCardTest, LogoutWithoutAMainWindowStillLogsOut)
{
    logIn(L"u-42", L"小明");
    card.setMainWindow(nullptr);
    card.showDlg();
    QTest::mouseClick(card.logoutButton(), Qt::LeftButton);
    EXPECT_EQ(users()->GetLoginStatus(), 0);
    EXPECT_FALSE(rowOf(4242));
}

// Logged out, logged in with a short name and with a long one: the name, "复制" and "退出" show whole (a long
// name may be shortened, never cut). The same test runs at a device-pixel ratio of 2.
TEST_F(UserCardTest, NoTextIsCutOffLoggedInAndOut)
{
    card.showDlg();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&card));
    QCoreApplication::processEvents();
    EXPECT_EQ(marvane::test::clippedTexts(card).join(" | ").toStdString(), "")
        << "logged out, device-pixel ratio " << card.devicePixelRatioF();
    for (const std::wstring &name : {std::wstring(L"小明"), std::wstring(L"一个非常非常长的用户昵称用来检查名片的宽度是否足够")}) {
        logIn(L"u-42", name);
        card.showDlg();
        QCoreApplication::processEvents();
        EXPECT_EQ(marvane::test::clippedTexts(card).join(" | ").toStdString(), "") << card.shownName().toStdString();
        const QString full = QString::fromStdWString(name);
        EXPECT_EQ(card.shownName(), full);
        const bool shortened = card.nameLabel()->text() != full;
        EXPECT_EQ(card.nameLabel()->toolTip(), shortened ? full : QString()) << "the whole name in the tool tip";
        if (shortened)
            EXPECT_TRUE(card.nameLabel()->text().endsWith(QChar(0x2026))) << card.nameLabel()->text().toStdString();
        users()->LoginOut();
    }
}

TEST_F(UserCardTest, LaysOutTheHeaderPictureTheAvatarRowAndTheLogoutBar)
{
    logIn(L"u-42", L"小明");
    card.showDlg();
    QWidget *header = card.headerPanel();
    EXPECT_EQ(header->height(), 201);
    EXPECT_EQ(card.copyButton()->size(), QSize(35, 20));
    EXPECT_EQ(card.copyButton()->text(), "复制");
    EXPECT_EQ(card.logoutButton()->text(), "退出");
    EXPECT_EQ(card.logoutButton()->height(), 40);
    EXPECT_EQ(card.logoutButton()->width(), header->width()) << "the bar spans the card";

    // Row: avatar 40 pixels in, the name 10 pixels right of it, the copy button 10 pixels after the name,
    // all on one middle line in the upper part of the header.
    const QList<QWidget *> row{card.nameLabel(), card.copyButton()};
    QWidget *avatarLabel = nullptr;
    for (QWidget *child : header->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (child != card.nameLabel() && child != card.copyButton())
            avatarLabel = child;
    }
    ASSERT_NE(avatarLabel, nullptr);
    EXPECT_EQ(avatarLabel->size(), QSize(48, 48));
    EXPECT_EQ(avatarLabel->x(), 10 + 40);
    EXPECT_EQ(card.nameLabel()->x(), avatarLabel->geometry().right() + 1 + 10);
    EXPECT_EQ(card.copyButton()->x(), card.nameLabel()->geometry().right() + 1 + 10);
    for (QWidget *widget : row)
        EXPECT_EQ(widget->geometry().center().y(), avatarLabel->geometry().center().y());
    EXPECT_EQ(avatarLabel->y(), 20);

    // Pictures: the header's background picture and the default avatar are drawn (not a bare white card),
    // and the logout bar is its light grey.
    const QImage picture = card.grab().toImage();
    const QPoint headerOrigin = header->mapTo(&card, QPoint(0, 0));
    const QColor behindHeader = picture.pixelColor(headerOrigin + QPoint(header->width() - 20, 150));
    EXPECT_NE(behindHeader, QColor(Qt::white)) << "the header shows its background picture";
    const QPoint avatarCentre = avatarLabel->mapTo(&card, QPoint(24, 24));
    EXPECT_NE(picture.pixelColor(avatarCentre), behindHeader) << "the avatar is drawn over it";
    const QPoint bar = card.logoutButton()->mapTo(&card, QPoint(5, 20));
    EXPECT_EQ(picture.pixelColor(bar), QColor(0xF7, 0xF7, 0xF7));
}

}  // namespace
