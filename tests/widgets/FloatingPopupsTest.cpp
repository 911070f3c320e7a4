// Hover popups: shown while the mouse is over the button or the popup, hidden 50 ms after it left both.
#include <gtest/gtest.h>

#include <QDir>
#include <QEnterEvent>
#include <QFile>
#include <QPainter>
#include <QTest>
#include <QTimer>

#include "FloatingButtonBase.h"
#include "GuiTestSupport.h"
#include "FloatingWidgetBase.h"
#include "UserCard.h"
#include "UserFaceButton.h"

namespace {

using marvane::test::hoverEnter;
using marvane::test::hoverLeave;

// ASSERT_TRUE returns from this helper only, so after a failure here the calling test still goes
// on to its next line.
void letHideTimersFire()
{
    ASSERT_TRUE(marvane::test::letTimersFire(50));
}

// Reports itself as a click popup, which is what keeps it open after the mouse has left it.
struct StickyPopup : FloatingWidgetBase
{
    StickyPopup() : FloatingWidgetBase(true) {}
    bool isClickPopMenu() const override { return true; }
};

// A button at global (400, 50) owning a popup 200 pixels wide.
template <typename Popup = FloatingWidgetBase>
struct Hover
{
    // Must stay declared before the button: members are initialised in this order, and the
    // button's constructor is handed the finished popup. The struct never deletes it, because the
    // popup dies with the button.
    Popup *popup;
    FloatingButtonBase button;

    Hover() : popup(makePopup()), button(popup)
    {
        popup->setFixedSize(200, 120);
        button.setGeometry(400, 50, 40, 24);
        button.show();
    }
    static Popup *makePopup()
    {
        // FloatingWidgetBase needs its title flag, while other popup types are default
        // constructed. The branch is chosen at compile time, so a Popup without a constructor
        // taking bool still compiles.
        if constexpr (std::is_same_v<Popup, FloatingWidgetBase>)
            return new FloatingWidgetBase(true);
        else
            return new Popup;
    }
};

// Test doubles of what the account area installs.
int g_loginStatus = 0;
struct CardServicesInstalled
{
    CardServicesInstalled()
    {
        // The second function reads the global on each call, so a test can change the login status
        // after installing.
        setUserCardServices({[] { return new UserCard; }, [] { return g_loginStatus; }});
    }
    // Empties the services again at the end of the scope, also when an ASSERT leaves the test
    // early.
    ~CardServicesInstalled() { setUserCardServices({}); }
};

}  // namespace

TEST(FloatingPopups, PopupFrameIsWhiteWithAnOptionalGreyTitleBar)
{
    FloatingWidgetBase withTitle(true);
    FloatingWidgetBase without(false);
    EXPECT_EQ(withTitle.focusPolicy(), Qt::NoFocus);
    auto *title = withTitle.findChild<QWidget *>(QStringLiteral("titleBar"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->height(), 35);
    EXPECT_EQ(title->styleSheet(), QStringLiteral("#titleBar { background-color: #F4F4F4; }"));
    EXPECT_EQ(without.findChild<QWidget *>(QStringLiteral("titleBar")), nullptr);
    EXPECT_EQ(without.findChild<QWidget *>(QStringLiteral("rootWidget"))->styleSheet(),
              QStringLiteral("#rootWidget { background-color: #FFFFFF}"));
    EXPECT_EQ(without.findChild<QWidget *>(QStringLiteral("clientWidget"))->styleSheet(),
              QStringLiteral("#clientWidget { background-color: #FFFFFF; }"));
    EXPECT_FALSE(withTitle.isClickPopMenu());
    EXPECT_FALSE(withTitle.isMouseEntered());
}

TEST(FloatingPopups, EnteringTheButtonPlacesThePopupLeftOfIt)
{
    Hover<> h;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&h.button));
    EXPECT_FALSE(h.popup->isVisible());
    EXPECT_EQ(h.popup->getFloatButton(), &h.button);
    hoverEnter(&h.button);
    EXPECT_TRUE(h.popup->isVisible());
    // The popup's right edge meets the middle of the button: 400 + 40 / 2 - 200 = 220. Its top is
    // level with the button's top, 50.
    EXPECT_EQ(h.popup->pos(), QPoint(220, 50));

    // Once per stay on the button: a moved popup is not placed again.
    h.popup->move(10, 10);
    hoverEnter(&h.button);
    EXPECT_EQ(h.popup->pos(), QPoint(10, 10));
}

TEST(FloatingPopups, MovingFromTheButtonOntoThePopupKeepsItAndLeavingBothHidesIt)
{
    Hover<> h;
    hoverEnter(&h.button);
    ASSERT_TRUE(h.popup->isVisible());
    hoverLeave(&h.button);
    hoverEnter(h.popup);  // well within the 50 ms
    EXPECT_TRUE(h.popup->isMouseEntered());
    // The timer started by leaving the button runs out here, while the mouse counts as being on
    // the popup, so it must not hide anything.
    letHideTimersFire();
    EXPECT_TRUE(h.popup->isVisible());

    hoverLeave(h.popup);
    EXPECT_FALSE(h.popup->isMouseEntered());
    // Polls and goes on as soon as the popup is hidden; the 10 seconds are an upper limit for slow
    // machines, not the expected delay.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !h.popup->isVisible(); }, 10000));

    // Leaving the button without entering the popup hides it too.
    hoverEnter(&h.button);
    ASSERT_TRUE(h.popup->isVisible());
    hoverLeave(&h.button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !h.popup->isVisible(); }, 10000));
}

TEST(FloatingPopups, BackOnTheButtonFromThePopupKeepsIt)
{
    Hover<> h;
    hoverEnter(&h.button);
    hoverLeave(&h.button);
    hoverEnter(h.popup);
    hoverLeave(h.popup);
    hoverEnter(&h.button);
    // Two leaves have happened by now, one from the button and one from the popup. Neither may
    // hide the popup once the mouse is back on the button.
    letHideTimersFire();
    EXPECT_TRUE(h.popup->isVisible());
}

TEST(FloatingPopups, AClickPopupStaysAfterTheMouseLeftIt)
{
    Hover<StickyPopup> h;
    hoverEnter(&h.button);
    hoverLeave(&h.button);
    hoverEnter(h.popup);
    hoverLeave(h.popup);
    // For a click popup the leave event does not clear the entered state, unlike the plain popup
    // above, where it turns false at once.
    EXPECT_TRUE(h.popup->isMouseEntered());
    letHideTimersFire();
    EXPECT_TRUE(h.popup->isVisible());
}

TEST(FloatingPopups, PopupDiesWithItsButtonAndLateTimersDoNothing)
{
    // QPointer turns null when the widget is destroyed, which a raw pointer could not show. It
    // lives outside the block to outlast the button.
    QPointer<FloatingWidgetBase> popup;
    {
        Hover<> h;
        popup = h.popup;
        hoverEnter(&h.button);
        hoverLeave(&h.button);  // its timer is bound to the button
    }
    EXPECT_TRUE(popup.isNull());
    // Runs the event loop past the 50 ms after both widgets are gone. There is nothing left to
    // compare; the check is that a late timer touches no destroyed object.
    letHideTimersFire();
}

TEST(UserFaceButton, LoggedOutHoveringShowsNothing)
{
    CardServicesInstalled installed;
    g_loginStatus = 0;
    UserFaceButton button{QString(), QString(), QString(), QString()};
    button.setGeometry(1000, 5, 90, 24);
    button.show();
    hoverEnter(&button);
    EXPECT_FALSE(button.card()->isVisible());
    EXPECT_FALSE(button.isPopupShown());
    hoverLeave(&button);
    letHideTimersFire();
    EXPECT_FALSE(button.card()->isVisible());
}

TEST(UserFaceButton, LoggedInTheCardIsCentredUnderTheButton)
{
    CardServicesInstalled installed;
    g_loginStatus = 1;
    UserFaceButton button{QString(), QString(), QString(), QString()};
    button.setGeometry(1000, 5, 90, 24);
    button.show();
    ASSERT_EQ(button.card()->size(), QSize(300, 320));
    hoverEnter(&button);
    EXPECT_TRUE(button.card()->isVisible());
    // Centred: 1000 + 90 / 2 - 300 / 2 = 895. The button ends at 5 + 24 = 29, so a top of 27 makes
    // the card overlap it by two pixel rows.
    EXPECT_EQ(button.card()->pos(), QPoint(895, 27));
    hoverLeave(&button);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !button.card()->isVisible(); }, 10000));
    // The status is a global that outlives this test, so it goes back to logged out.
    g_loginStatus = 0;
}

// Relies on no services being left over from earlier tests, which the destructor of
// CardServicesInstalled sees to.
TEST(UserFaceButton, WithoutInstalledServicesTheButtonHasAnEmptyCardAndNobodyIsLoggedIn)
{
    UserFaceButton button{QString(), QString(), QString(), QString()};
    ASSERT_NE(button.card(), nullptr);
    EXPECT_FALSE(button.card()->isVisible());
    EXPECT_FALSE(button.isShowDrop());
}

TEST(UserFaceButton, AvatarIsCircularAndFallsBackToTheDefault)
{
    UserFaceButton button{QString(), QString(), QString(), QString()};
    button.resize(60, 60);
    EXPECT_TRUE(button.avatar().isNull());
    button.resetAvatar();  // nothing to reset
    EXPECT_TRUE(button.avatar().isNull());

    // A square picture in one colour becomes a disc 2 x radius across: transparent corners.
    QImage blue(40, 40, QImage::Format_ARGB32);
    blue.fill(QColor(0, 0, 255));
    const QString path = QDir::temp().filePath(QStringLiteral("avatar_blue_test.png"));
    ASSERT_TRUE(blue.save(path));
    button.setOriginalAvatarPath(path, 12);
    // The file goes before the avatar is looked at, so the picture has to be loaded by the call
    // above and not on first use.
    QFile::remove(path);
    EXPECT_EQ(button.avatarPath(), path);
    QImage disc = button.avatar().toImage();
    ASSERT_EQ(disc.size(), QSize(24, 24));
    EXPECT_EQ(disc.pixelColor(12, 12), QColor(0, 0, 255));
    EXPECT_EQ(disc.pixelColor(0, 0).alpha(), 0);

    // Missing and empty paths give the default picture, also a disc.
    for (const QString &missing : {QStringLiteral("/no/such/face.png"), QString()}) {
        // Clears the picture of the previous round first; otherwise a path that changed nothing
        // would pass with the old disc.
        button.resetAvatar();
        button.setOriginalAvatarPath(missing, 12);
        disc = button.avatar().toImage();
        ASSERT_EQ(disc.size(), QSize(24, 24)) << missing.toStdString();
        EXPECT_EQ(disc.pixelColor(0, 0).alpha(), 0);
        EXPECT_EQ(disc.pixelColor(23, 23).alpha(), 0);
        EXPECT_GT(disc.pixelColor(12, 12).alpha(), 0);
    }

    // Drawn at the avatar position over the button.
    button.setAvatarPosition(30, 30);
    const QImage shown = button.grab().toImage();
    // The avatar's top left is at (30, 30), so its centre pixel (12, 12) lands on (42, 42) of the
    // button. The disc still holds the default picture from the last round of the loop.
    EXPECT_EQ(shown.pixelColor(42, 42), disc.pixelColor(12, 12));
    button.resetAvatar();
    EXPECT_NE(button.grab().toImage().pixelColor(42, 42), disc.pixelColor(12, 12));
}
