// Popup and colour menus: the two menu styles, blocking popups closed by a choice or an outside press.
#include <gtest/gtest.h>

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "ColorMenus.h"
#include "ShadowMenu.h"

namespace {

// Runs `action` once the popup's loop is running, and closes the popup after 10 s should the action fail
// to, so that a fault fails the test instead of hanging it.
void execWhile(PopupMenuBase &popup, const std::function<void()> &action)
{
    // Both timers take the popup as their context object, so neither fires on a popup that is
    // already destroyed. The zero timer waits for an event loop to run, and exec() supplies it.
    QTimer::singleShot(0, &popup, action);
    QTimer::singleShot(10000, &popup, &PopupMenuBase::closeMenu);
    // Blocks until the popup closes, so whatever follows execWhile() sees the final state. A popup
    // opened here, at most 120 pixels wide and high, stays clear of a window placed at (600, 600).
    popup.exec(QPoint(200, 200));
}

}  // namespace

// Flags, attribute and effect are checked for absence because the shadowed style in the next test
// turns all of them on.
TEST(ShadowMenu, PlainStyleKeepsTheSystemLookWithABorder)
{
    ShadowMenu menu(nullptr, true);
    EXPECT_TRUE(menu.isPlainStyle());
    EXPECT_FALSE(menu.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_FALSE(menu.windowFlags().testFlag(Qt::NoDropShadowWindowHint));
    EXPECT_FALSE(menu.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_EQ(menu.graphicsEffect(), nullptr);
    EXPECT_TRUE(menu.styleSheet().contains(QStringLiteral("border: 1px solid #DDDDDD")));
    EXPECT_TRUE(menu.styleSheet().contains(QStringLiteral("height: 30px")));
}

TEST(ShadowMenu, ShadowedStyleDrawsItsOwnShadowInATransparentMargin)
{
    ShadowMenu menu(nullptr, false);
    menu.addAction(QStringLiteral("打开"));
    menu.addAction(QStringLiteral("关闭"));
    EXPECT_TRUE(menu.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(menu.windowFlags().testFlag(Qt::NoDropShadowWindowHint));
    EXPECT_TRUE(menu.testAttribute(Qt::WA_TranslucentBackground));
    // The cast gives null for a missing effect as well as for an effect of another kind, so the
    // assertion below covers both before the pointer is used.
    auto *shadow = qobject_cast<QGraphicsDropShadowEffect *>(menu.graphicsEffect());
    ASSERT_NE(shadow, nullptr);
    EXPECT_EQ(shadow->color(), QColor(0x44, 0x44, 0x44));
    EXPECT_EQ(shadow->blurRadius(), 20);
    // With no offset the shadow spreads evenly to all sides, and its blur of 20 matches the 20
    // pixel margin asked of the style sheet below.
    EXPECT_EQ(shadow->offset(), QPointF(0, 0));
    EXPECT_TRUE(menu.styleSheet().contains(QStringLiteral("margin: 20px 20px 20px 20px")));
    EXPECT_TRUE(menu.styleSheet().contains(QStringLiteral("height: 40px")));

    // Looking at it: a white body inside a margin that is transparent at the corner and shaded nearer the body.
    menu.ensurePolished();
    // The menu is never shown, so nothing else sizes it. The size hint counts the margins only
    // once the style sheet has been applied, hence the polish first.
    menu.resize(menu.sizeHint());
    const QImage image = menu.grab().toImage();
    // Two margins of 20 leave more than 20 pixels of body, which keeps the samples below in the
    // regions they are meant for.
    ASSERT_GT(image.width(), 60);
    const QColor body = image.pixelColor(image.width() / 2, image.height() / 2);
    EXPECT_EQ(body.rgb(), QColor(Qt::white).rgb());
    EXPECT_LT(image.pixelColor(0, 0).alpha(), 40);
    // At a device-pixel ratio of 1 the body starts at x = 20, so x = 17 lies in the margin three
    // pixels from its edge, where the shadow is dense.
    const QColor nearBody = image.pixelColor(17, image.height() / 2);
    EXPECT_GT(nearBody.alpha(), image.pixelColor(0, 0).alpha());
    EXPECT_LT(nearBody.value(), 200);

    // The constructor that takes a title has no style argument and must end up with the shadowed
    // style.
    ShadowMenu titled(QStringLiteral("文件"));
    EXPECT_EQ(titled.title(), QStringLiteral("文件"));
    EXPECT_FALSE(titled.isPlainStyle());
}

TEST(ColorMenus, ChoosingABackgroundEmitsItsEntryAndEndsExec)
{
    BackgroundColorMenuBar menu;
    EXPECT_EQ(menu.size(), QSize(75, 120));
    ASSERT_EQ(menu.buttons().size(), 5);
    // The spy has to be connected before exec(), since the signal is emitted while that call
    // blocks.
    QSignalSpy chosen(&menu, &BackgroundColorMenuBar::backgroundColorSelected);
    execWhile(menu, [&] { QTest::mouseClick(menu.buttons().at(3), Qt::LeftButton); });
    ASSERT_EQ(chosen.count(), 1);
    EXPECT_EQ(chosen.at(0).at(0).toString(), QStringLiteral("护眼"));
    EXPECT_EQ(chosen.at(0).at(1).value<QColor>(), QColor(0xC6, 0xDD, 0xB5));
    // The third argument is the entry's index counted from 0, the same 3 that picked the button.
    EXPECT_EQ(chosen.at(0).at(2).toInt(), 3);
    EXPECT_FALSE(menu.isVisible());
}

// Both lists follow the order of buttons(): index 3 pairs "#c6ddb5" with "护眼", the entry chosen in
// the test above.
TEST(ColorMenus, SwatchesAreStyledWithLowerCaseColourNames)
{
    BackgroundColorMenuBar menu;
    const QStringList expected = {"#ededed", "#cecece", "#ffffff", "#c6ddb5", "#efe6c7"};
    const QStringList names = {"默认", "夜间", "简约", "护眼", "羊皮纸"};
    for (int i = 0; i < 5; ++i) {
        // The swatch comes first and the caption second. The count is asserted before either is
        // indexed.
        const QList<QLabel *> labels = menu.buttons().at(i)->findChildren<QLabel *>();
        ASSERT_EQ(labels.size(), 2);
        EXPECT_EQ(labels[0]->styleSheet(),
                  QStringLiteral("background-color: %1; border: 1px solid #EFEFEF;").arg(expected[i]));
        EXPECT_EQ(labels[1]->text(), names[i]);
    }
}

// Clicks go straight to the other window's button while a popup blocks. The popup must close and
// swallow the press, so the button's click count stays 0 through both blocks.
TEST(ColorMenus, OutsidePressOnAnotherWindowClosesWithoutSignalAndReachesNothing)
{
    QPushButton other(QStringLiteral("other"));
    other.setGeometry(600, 600, 80, 30);
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QSignalSpy otherClicked(&other, &QPushButton::clicked);

    // Each popup lives in its caller's scope and is destroyed right after exec() returns, before events
    // are handled again (its own deletion on close is pending until then).
    {
        HighlightColorMenuBar highlight;
        QSignalSpy colour(&highlight, &HighlightColorMenuBar::colorSelected);
        execWhile(highlight, [&] { QTest::mouseClick(&other, Qt::LeftButton); });
        EXPECT_FALSE(highlight.isVisible());
        EXPECT_EQ(colour.count(), 0);
        EXPECT_EQ(otherClicked.count(), 0);
    }
    {
        BackgroundColorMenuBar background;
        QSignalSpy chosen(&background, &BackgroundColorMenuBar::backgroundColorSelected);
        execWhile(background, [&] { QTest::mouseClick(&other, Qt::LeftButton); });
        EXPECT_EQ(chosen.count(), 0);
        EXPECT_EQ(otherClicked.count(), 0);
    }

    // With no popup open the other window works as usual.
    QTest::mouseClick(&other, Qt::LeftButton);
    // Exactly one click also shows that the two swallowed ones were not merely delayed.
    EXPECT_EQ(otherClicked.count(), 1);
}

TEST(ColorMenus, APopupOutsideAnyScopeDeletesItselfOnlyAfterExecReturns)
{
    // QPointer turns null when the object is destroyed, so the deletion can be watched without
    // touching freed memory.
    QPointer<BackgroundColorMenuBar> menu = new BackgroundColorMenuBar;
    bool aliveAtReturn = false;
    execWhile(*menu, [&] { QTest::mouseClick(menu->buttons().at(0), Qt::LeftButton); });
    // Read straight after exec(), before events are handled again. A popup deleted inside its own
    // loop would already be null here.
    aliveAtReturn = !menu.isNull();
    EXPECT_TRUE(aliveAtReturn);
    // qWaitFor() handles events and deferred deletions while it polls, which lets the pending
    // deletion take place.
    ASSERT_TRUE(QTest::qWaitFor([&] { return menu.isNull(); }, 10000));
}

TEST(ColorMenus, HighlightTilesLieInTwoRowsOfFour)
{
    HighlightColorMenuBar menu;
    EXPECT_EQ(menu.size(), QSize(120, 119));
    ASSERT_EQ(menu.tiles().size(), 8);
    menu.ensurePolished();
    // Without being shown the menu has not laid itself out. The outer layout goes first because it
    // gives the nested grid its rectangle.
    menu.layout()->activate();
    menu.findChild<QGridLayout *>()->activate();
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(menu.tiles()[i]->size(), QSize(14, 14));
        // Tiles 0 to 3 must not lie below tile 0, and tiles 4 to 7 must: for i = 3 both sides are
        // false, for i = 4 both are true.
        EXPECT_EQ(menu.tiles()[i]->y() > menu.tiles()[0]->y(), i >= 4) << i;
    }
    EXPECT_LT(menu.tiles()[5]->x(), menu.tiles()[6]->x());

    // Index 6 is 4 + 2: one full row of four, then the third tile of the next.
    ColorTile *thirdOfSecondRow = menu.tiles()[6];
    QSignalSpy colour(&menu, &HighlightColorMenuBar::colorSelected);
    execWhile(menu, [&] { QTest::mouseClick(thirdOfSecondRow, Qt::LeftButton); });
    ASSERT_EQ(colour.count(), 1);
    EXPECT_EQ(colour.at(0).at(0).value<QColor>(), QColor(0xFF, 0xA5, 0x00));
}

TEST(ColorMenus, HoveredTileShowsItsRedOutline)
{
    ColorTile tile(QColor(0x00, 0xFF, 0x00));
    // Renders the tile afresh at each call, so the picture reflects the hover state of that
    // moment.
    const auto pixels = [&] { return tile.grab().toImage(); };
    const QColor green(0x00, 0xFF, 0x00), red(Qt::red);
    EXPECT_EQ(pixels().pixelColor(0, 0), green);

    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    // sendEvent() delivers at once, so the tile has handled the event before the next grab and no
    // real pointer is involved.
    QCoreApplication::sendEvent(&tile, &enter);
    const QImage hovered = pixels();
    // The outline is the border of a 13 by 13 square, coordinates 0 to 12, in a 14 by 14 tile. At
    // k = 12 the corner (12, 12) is red while (13, 12) and (12, 13) stay green.
    for (int k = 0; k <= 12; ++k) {
        EXPECT_EQ(hovered.pixelColor(k, 0), red) << k;
        EXPECT_EQ(hovered.pixelColor(k, 12), red) << k;
        EXPECT_EQ(hovered.pixelColor(0, k), red) << k;
        EXPECT_EQ(hovered.pixelColor(12, k), red) << k;
        EXPECT_EQ(hovered.pixelColor(13, k), green) << k;  // the last column and row stay in colour
        EXPECT_EQ(hovered.pixelColor(k, 13), green) << k;
    }
    EXPECT_EQ(hovered.pixelColor(6, 6), green);

    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&tile, &leave);
    EXPECT_EQ(pixels().pixelColor(0, 0), green);
    EXPECT_EQ(pixels().pixelColor(12, 12), green);
}
