// The conversion button floating over a canvas and its panel: shape, the six entries reaching the launcher,
// the panel staying while its settings menu is open, and the close choices with their settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "BoxAnswerer.h"
#include "ConvFloatingToolBar.h"
#include "FloatingBarPlacement.h"
#include "GuiTestSupport.h"
#include "ProfileService.h"
#include "Profiles.h"
#include "ShadowMenu.h"
#include "SvgButton.h"
#include "SvgRadioBox.h"

namespace {

using marvane::test::BoxAnswerer;

using marvane::test::hoverEnter;
using marvane::test::hoverLeave;
using marvane::test::inkPixels;

void letHideTimersFire()
{
    ASSERT_TRUE(marvane::test::letTimersFire(50));
}

// A stand-in canvas (the button's parent) with the button at its top right, the panel opened by a hover.
struct Tab
{
    QWidget canvas;
    ConvFloatingToolBar *bar = new ConvFloatingToolBar(&canvas);

    Tab()
    {
        canvas.resize(800, 500);
        bar->move(canvas.width() - bar->width() - 51, 0);
        canvas.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    }
    ConvFloatingWidget *panel() const { return bar->panel(); }
    void openPanel()
    {
        hoverEnter(bar);
        ASSERT_TRUE(panel()->isVisible());
        hoverLeave(bar);
        hoverEnter(panel());
    }
};

// Runs the action on the settings menu once it shows (the click on the settings button runs it modally).
void whenSettingsMenuShows(std::function<void(ShadowMenu &)> action)
{
    QTimer::singleShot(0, [action] {
        ASSERT_TRUE(QTest::qWaitFor(
            [] { return qobject_cast<ShadowMenu *>(QApplication::activePopupWidget()) != nullptr; }, 5000));
        action(*qobject_cast<ShadowMenu *>(QApplication::activePopupWidget()));
    });
}

// The settings in a settings file of their own, the run-wide flag cleared and the day fixed, for one test.
struct Settings
{
    QTemporaryDir folder;
    Settings()
    {
        ProfileService::getInstance()->initialize(folder.path());
        ConvFloatingToolBar::_isCurrentlyClosed = false;
        floatingbar::setClock([] { return QDate(2026, 3, 7); });
    }
    ~Settings()
    {
        ConvFloatingToolBar::_isCurrentlyClosed = false;
        floatingbar::setClock({});
    }
    static int value(const QString &key)
    {
        return ProfileService::getInstance()->getValue(profiles::kGroupAppParam, key).toInt();
    }
};

TEST(ConvFloatingBarTest, ButtonOpensTheSixEntryPanelBesideIt)
{
    Tab tab;
    EXPECT_EQ(tab.bar->size(), QSize(70, 70));
    EXPECT_TRUE(tab.bar->isVisible());
    EXPECT_EQ(tab.bar->cursor().shape(), Qt::PointingHandCursor);
    ConvFloatingWidget *panel = tab.panel();
    EXPECT_FALSE(panel->isVisible());
    EXPECT_FALSE(panel->testAttribute(Qt::WA_TransparentForMouseEvents));

    hoverEnter(tab.bar);
    ASSERT_TRUE(panel->isVisible());
    auto *body = panel->findChild<QWidget *>(QStringLiteral("rootWidget"));
    ASSERT_NE(body, nullptr);
    EXPECT_EQ(body->size(), QSize(150, 245));
    // The visible body ends 10 pixels right of the button's left edge, level with the button's top.
    const QRect bodyOnScreen(body->mapToGlobal(QPoint(0, 0)), body->size());
    const QPoint buttonOnScreen = tab.bar->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(bodyOnScreen.right() + 1, buttonOnScreen.x() + 10);
    EXPECT_EQ(bodyOnScreen.top(), buttonOnScreen.y() + (panel->height() - 245) / 2);

    EXPECT_EQ(panel->findChild<QWidget *>(QStringLiteral("titleBar"))->height(), 35);
    EXPECT_FALSE(panel->lockButton()->isVisible());
    EXPECT_TRUE(panel->settingButton()->isVisible());
    EXPECT_EQ(panel->settingButton()->size(), QSize(16, 16));
    EXPECT_EQ(panel->settingButton()->cursor().shape(), Qt::PointingHandCursor);

    const QStringList texts{"PDF转XLS", "PDF转图片", "PDF转PPT", "PDF转DOC", "PDF拆分合并", "更多功能..."};
    ASSERT_EQ(panel->rows().size(), texts.size());
    int top = -1;
    for (int i = 0; i < texts.size(); ++i) {
        SvgRadioBox *row = panel->rows()[i];
        SCOPED_TRACE(texts[i].toStdString());
        EXPECT_EQ(row->centerText(), texts[i]);
        EXPECT_EQ(row->size(), QSize(150, 35));
        EXPECT_FALSE(row->isCheckable());
        EXPECT_TRUE(row->isVisible());
        EXPECT_GT(row->mapTo(panel, QPoint(0, 0)).y(), top);  // top to bottom in this order
        top = row->mapTo(panel, QPoint(0, 0)).y();
    }
}

// Looked at: a grey title bar with the settings picture at its right, then six white rows, each with its
// icon at the left and its caption in the middle.
TEST(ConvFloatingBarTest, PanelShowsTitleBarAndCaptionedRows)
{
    Tab tab;
    hoverEnter(tab.bar);
    ConvFloatingWidget *panel = tab.panel();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    auto *body = panel->findChild<QWidget *>(QStringLiteral("rootWidget"));
    const QImage image = marvane::test::grabImage(*body);
    ASSERT_EQ(image.size(), QSize(150, 245));
    QDir().mkpath(QStringLiteral(MARVANE_TEST_OUTPUT_DIR));
    image.save(QStringLiteral(MARVANE_TEST_OUTPUT_DIR "/conversion-floating-panel.png"));
    auto ink = [&](const QRect &area) { return inkPixels(image, area, 180); };
    EXPECT_EQ(image.pixelColor(5, 5), QColor(0xF4, 0xF4, 0xF4));
    EXPECT_EQ(ink(QRect(0, 0, 100, 35)), 0);  // nothing at the left of the title bar: the lock is hidden
    const QRect setting(panel->settingButton()->mapTo(body, QPoint(0, 0)), QSize(16, 16));
    EXPECT_EQ(setting.right(), 150 - 10 - 1);
    EXPECT_GT(ink(setting), 5);
    for (SvgRadioBox *row : panel->rows()) {
        const QRect r(row->mapTo(body, QPoint(0, 0)), row->size());
        SCOPED_TRACE(r.y());
        EXPECT_EQ(image.pixelColor(r.right() - 2, r.top() + 2), QColor(Qt::white));
        EXPECT_GT(ink(QRect(r.left() + 10, r.top() + 5, 22, r.height() - 10)), 5) << "icon";
        EXPECT_GT(ink(QRect(r.left() + 40, r.top() + 5, 80, r.height() - 10)), 20) << "caption";
    }
}

TEST(ConvFloatingBarTest, EachRowReachesTheLauncherWithItsFunction)
{
    Tab tab;
    tab.openPanel();
    QList<int> requested;
    QObject::connect(FunctionExecutor::getInstance(), &FunctionExecutor::functionRequested, tab.panel(),
                     [&](ConversionFunction f) { requested << int(f); });
    BoxAnswerer answerer;
    for (SvgRadioBox *row : tab.panel()->rows())
        QTest::mouseClick(row, Qt::LeftButton);
    EXPECT_EQ(requested, QList<int>({1, 4, 2, 0, 13, 15}));
    ASSERT_EQ(answerer.boxes.size(), 6);
    for (const BoxAnswerer::Seen &box : answerer.boxes)
        EXPECT_EQ(box.title, "不支持该系统");
}

TEST(ConvFloatingBarTest, PanelStaysWhileItsSettingsMenuIsOpen)
{
    Tab tab;
    tab.openPanel();
    ConvFloatingWidget *panel = tab.panel();
    EXPECT_FALSE(panel->isClickPopMenu());

    bool checked = false;
    whenSettingsMenuShows([&](ShadowMenu &menu) {
        EXPECT_TRUE(menu.isPlainStyle());
        QStringList texts;
        for (QAction *action : menu.actions()) {
            texts << action->text();
            EXPECT_TRUE(action->icon().isNull());
        }
        EXPECT_EQ(texts, QStringList({"当前关闭", "今天关闭", "永久关闭"}));
        SvgButton *button = panel->settingButton();
        EXPECT_EQ(menu.pos(), button->mapToGlobal(QPoint(0, button->height())) - QPoint(20, 20));
        EXPECT_TRUE(panel->isClickPopMenu());

        // The pointer leaves the panel for the menu: the panel stays.
        hoverLeave(panel);
        letHideTimersFire();
        EXPECT_TRUE(panel->isVisible());
        checked = true;
        menu.close();
    });
    QTest::mouseClick(panel->settingButton(), Qt::LeftButton);
    EXPECT_TRUE(checked);
    EXPECT_FALSE(panel->isClickPopMenu());
    // Closed without a choice while the pointer is elsewhere: the panel goes as after any leave, the
    // button stays.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel->isVisible(); }, 10000));
    EXPECT_TRUE(tab.bar->isVisible());
}

TEST(ConvFloatingBarTest, CloseChoicesStoreTheSettingsAndHideOnlyThisTabsButton)
{
    struct Case
    {
        const char *choice;
        bool closedForRun;
        int status;
        int lastDate;
    };
    const Case cases[] = {
        {"当前关闭", true, 0, 0},
        {"今天关闭", false, 2, 20260307},
        {"永久关闭", false, 3, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.choice);
        Settings settings;
        // Start from the opposite of what the choice leaves.
        ConvFloatingToolBar::_isCurrentlyClosed = !c.closedForRun;
        ProfileService::getInstance()->setValue(profiles::kGroupAppParam, profiles::kConvertFloatToolbarStatus, 1);
        ProfileService::getInstance()->setValue(profiles::kGroupAppParam, profiles::kConvertFloatToolbarLastDate,
                                                19990101);
        Tab tab, otherTab;
        tab.openPanel();
        whenSettingsMenuShows([&](ShadowMenu &menu) {
            for (QAction *action : menu.actions()) {
                if (action->text() == QString::fromUtf8(c.choice))
                    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
            }
        });
        QTest::mouseClick(tab.panel()->settingButton(), Qt::LeftButton);

        EXPECT_EQ(ConvFloatingToolBar::_isCurrentlyClosed, c.closedForRun);
        EXPECT_EQ(Settings::value(profiles::kConvertFloatToolbarStatus), c.status);
        EXPECT_EQ(Settings::value(profiles::kConvertFloatToolbarLastDate), c.lastDate);
        EXPECT_FALSE(tab.panel()->isVisible());
        EXPECT_FALSE(tab.bar->isVisible());
        EXPECT_TRUE(otherTab.bar->isVisible());  // other tabs follow at their next resize

        // The two settings reach the settings file and come back in the next run.
        ProfileService::getInstance()->destory();
        ProfileService nextRun;
        nextRun.initialize(settings.folder.path());
        EXPECT_FALSE(nextRun.usesNativeStore());
        EXPECT_EQ(nextRun.getValue(profiles::kGroupAppParam, profiles::kConvertFloatToolbarStatus).toInt(),
                  c.status);
        EXPECT_EQ(nextRun.getValue(profiles::kGroupAppParam, profiles::kConvertFloatToolbarLastDate).toInt(),
                  c.lastDate);

        // What the document holders make of it: a tab opened the same day places no button; the day after,
        // only a close for today has passed.
        for (const auto &[day, shown] : {std::pair{QDate(2026, 3, 7), false}, {QDate(2026, 3, 8), c.status == 2}}) {
            floatingbar::setClock([day = day] { return day; });
            Tab newTab;
            floatingbar::place(newTab.bar, &newTab.canvas, ConvFloatingToolBar::_isCurrentlyClosed);
            EXPECT_EQ(newTab.bar->isVisible(), shown) << day.toString(Qt::ISODate).toStdString();
        }
    }
}

}  // namespace
