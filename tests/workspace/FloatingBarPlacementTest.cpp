// The rules that place or hide a document view's floating conversion button after a canvas resize: the close
// choices stored in the settings (for today, for ever), the close for this run, and how they read back after a
// restart.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWidget>

#include "FloatingBarPlacement.h"
#include "ProfileService.h"

namespace {

const QDate kToday(2026, 12, 13);

class FloatingBarPlacementTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        settings()->initialize(folder.path());
        floatingbar::setClock([] { return kToday; });
        canvas.resize(800, 600);
        bar.setFixedSize(70, 70);
        bar.move(5, 300);
    }
    void TearDown() override
    {
        floatingbar::setClock({});
        store(0, 0);
    }
    static ProfileService *settings() { return ProfileService::getInstance(); }
    static void store(const QVariant &status, const QVariant &day)
    {
        settings()->setValue(profiles::kGroupAppParam, profiles::kConvertFloatToolbarStatus, status);
        settings()->setValue(profiles::kGroupAppParam, profiles::kConvertFloatToolbarLastDate, day);
    }
    static int stored(const QString &key) { return settings()->getValue(profiles::kGroupAppParam, key).toInt(); }

    QTemporaryDir folder;
    QWidget canvas;
    QWidget bar{&canvas};
};

TEST_F(FloatingBarPlacementTest, TheStoredChoiceHidesOrPlacesTheButton)
{
    const QPoint topRight(800 - 70 - 51, 0);
    const QPoint untouched(5, 300);
    struct Case {
        const char *name;
        QVariant status, day;
        bool closedForThisRun;
        bool hidden;
        QPoint position;
        int statusAfter, dayAfter;
    };
    const Case cases[] = {
        {"shown", 0, 0, false, false, topRight, 0, 0},
        {"status 1 only moves", 1, 0, false, false, topRight, 1, 0},
        {"closed today", 2, 20261213, false, true, untouched, 2, 20261213},
        {"closed on an earlier day: both reset", 2, 20261212, false, false, topRight, 0, 0},
        {"closed a year ago on this day", 2, 20251213, false, false, topRight, 0, 0},
        {"closed for ever", 3, 0, false, true, untouched, 3, 0},
        {"closed for this run", 0, 0, true, true, untouched, 0, 0},
        {"closed for this run over an old close for today", 2, 20261201, true, true, untouched, 2, 20261201},
        // Read back from the settings file after a restart the values are text.
        {"closed for ever, read from the file", QString("3"), QString("0"), false, true, untouched, 3, 0},
        {"closed today, read from the file", QString("2"), QString("20261213"), false, true, untouched, 2,
         20261213},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        store(c.status, c.day);
        bar.move(untouched);
        bar.show();
        floatingbar::place(&bar, &canvas, c.closedForThisRun);
        EXPECT_EQ(bar.isHidden(), c.hidden);
        EXPECT_EQ(bar.pos(), c.position);
        EXPECT_EQ(stored(profiles::kConvertFloatToolbarStatus), c.statusAfter);
        EXPECT_EQ(stored(profiles::kConvertFloatToolbarLastDate), c.dayAfter);
    }
}

TEST_F(FloatingBarPlacementTest, PlacingNeverShowsAHiddenButtonAndFollowsTheCanvasWidth)
{
    store(0, 0);
    bar.hide();
    floatingbar::place(&bar, &canvas, false);
    EXPECT_TRUE(bar.isHidden()) << "only a close choice hides it, and nothing here shows it again";

    bar.show();
    canvas.resize(1000, 400);
    floatingbar::place(&bar, &canvas, false);
    EXPECT_EQ(bar.pos(), QPoint(1000 - 70 - 51, 0));
    floatingbar::place(nullptr, &canvas, false);  // no button: nothing to do
    floatingbar::place(&bar, nullptr, false);     // no canvas: left where it is
    EXPECT_EQ(bar.pos(), QPoint(1000 - 70 - 51, 0));
}

TEST_F(FloatingBarPlacementTest, ACloseForEverHoldsInTheNextRun)
{
    store(3, 0);
    settings()->destory();  // written at shut-down
    settings()->initialize(folder.path());  // the next start reads the file
    bar.show();
    floatingbar::place(&bar, &canvas, false);
    EXPECT_TRUE(bar.isHidden());
}

}  // namespace
