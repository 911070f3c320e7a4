// The zoom steps and the zoom and page-number entries, typed into as a user would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include "EditPageNumberInput.h"
#include "EditZoomSelector.h"
#include "ZoomScaleInfo.h"

namespace {

const double k12 = double(0.12f);  // 0.11999999731779099
const double k33 = double(0.33f);
const double k66 = double(0.66f);  // 0.6600000262260437

TEST(ZoomScaleInfoTest, TenStepsWithSinglePrecisionThirds)
{
    const QList<ZoomScaleItem> &steps = ZoomScaleInfo::getInstance()->getZoomScales();
    const QStringList labels{"12%", "25%", "33%", "50%", "66%", "100%", "125%", "150%", "200%", "400%"};
    const QList<double> scales{k12, 0.25, k33, 0.5, k66, 1.0, 1.25, 1.5, 2.0, 4.0};
    ASSERT_EQ(steps.size(), 10);
    for (int i = 0; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].label, labels[i]);
        EXPECT_EQ(steps[i].scale, scales[i]) << i;
        EXPECT_EQ(steps[i].zoomMode, 0);
    }
    EXPECT_EQ(k12, 0.11999999731779099);
    EXPECT_EQ(k66, 0.6600000262260437);
}

TEST(ZoomScaleInfoTest, StepsInAndOutFromAnyFactor)
{
    struct Case
    {
        double factor, in, out;
    };
    const Case cases[] = {
        {4.0, 4.0, 2.0},     // the last step stays
        {0.12, 0.25, k12},   // the double 0.12 is nearest to the 12 % step
        {k12, 0.25, k12},    // the first step stays
        {0.05, 0.25, 0.05},  // below every step: in from the first, and out never larger
        {0.9, 1.25, k66},    // nearest 1.0
        {1.1, 1.25, k66},
        {1.375, 1.5, 1.0},   // exactly between 1.25 and 1.5: the lower one wins
        {3.0, 4.0, 1.5},     // exactly between 2.0 and 4.0
        {k66, 1.0, 0.5},
        {64.0, 64.0, 2.0},   // typed past every step: in never smaller, out from the last step
        {100.0, 100.0, 2.0},
    };
    const ZoomScaleInfo *info = ZoomScaleInfo::getInstance();
    for (const Case &c : cases) {
        EXPECT_EQ(info->zoominScale(c.factor), c.in) << c.factor;
        EXPECT_EQ(info->zoomoutScale(c.factor), c.out) << c.factor;
    }
}

TEST(ZoomScaleInfoTest, ZoomTextDropsRoundingNoise)
{
    EXPECT_EQ(ZoomScaleInfo::zoomText(1.0), "100%");
    EXPECT_EQ(ZoomScaleInfo::zoomText(1.25), "125%");
    EXPECT_EQ(ZoomScaleInfo::zoomText(0.66), "66%");
    EXPECT_EQ(ZoomScaleInfo::zoomText(k66), "66%");
    EXPECT_EQ(ZoomScaleInfo::zoomText(k12), "12%");
    EXPECT_EQ(ZoomScaleInfo::zoomText(25000.0), "2.5e+06%");
}

// Types the text into an emptied entry and presses Return.
void typeAndReturn(QLineEdit &entry, const QString &text)
{
    entry.clear();
    QTest::keyClicks(&entry, text);
    QTest::keyClick(&entry, Qt::Key_Return);
}

TEST(EditZoomSelectorTest, TypedPercentages)
{
    struct Case
    {
        const char *typed;
        bool emits;
        double factor;
        const char *shown;
    };
    const Case cases[] = {
        {"150%", true, 1.5, "150%"},
        {"150", true, 1.5, "150%"},
        {"7", true, 0.07, "7%"},
        {"0", false, 0, "0"},
        {"0%", false, 0, "0%"},
        {"99999999999", false, 0, "99999999999"},  // no int: left to the line edit
        {"2500000", true, 25000.0, "2.5e+06%"},
    };
    EditZoomSelector entry;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QSignalSpy modes(&entry, &EditZoomSelector::zoomModeChanged);
        QSignalSpy factors(&entry, &EditZoomSelector::zoomFactorChanged);
        typeAndReturn(entry, QString::fromUtf8(c.typed));
        EXPECT_EQ(entry.text(), QString::fromUtf8(c.shown));
        ASSERT_EQ(factors.size(), c.emits ? 1 : 0);
        ASSERT_EQ(modes.size(), c.emits ? 1 : 0);
        if (c.emits) {
            EXPECT_EQ(modes[0][0].value<Canvas::ZoomMode>(), Canvas::FreeZoom);
            EXPECT_DOUBLE_EQ(factors[0][0].toDouble(), c.factor);
        }
    }
    // The validator keeps letters and a second percent sign out.
    entry.clear();
    QTest::keyClicks(&entry, "1a5%%");
    EXPECT_EQ(entry.text(), "15%");
    entry.reset();
    EXPECT_TRUE(entry.text().isEmpty());
}

TEST(EditZoomSelectorTest, ChoosingAStepFromTheList)
{
    QWidget host;
    auto *entry = new EditZoomSelector(&host);
    entry->setGeometry(10, 10, 61, 18);
    host.show();
    QSignalSpy modes(entry, &EditZoomSelector::zoomModeChanged);
    QSignalSpy factors(entry, &EditZoomSelector::zoomFactorChanged);
    QPoint menuAt;
    QStringList listed;
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        ASSERT_NE(menu, nullptr);
        menuAt = menu->pos();
        for (QAction *action : menu->actions())
            listed << action->text();
        menu->setActiveAction(menu->actions().at(4));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    entry->showDrop();
    EXPECT_EQ(listed.size(), 10);
    EXPECT_EQ(listed.value(4), "66%");
    EXPECT_EQ(entry->text(), "66%");
    ASSERT_EQ(modes.size(), 1);
    EXPECT_EQ(modes[0][0].value<Canvas::ZoomMode>(), Canvas::FreeZoom);
    ASSERT_EQ(factors.size(), 1);
    EXPECT_EQ(factors[0][0].toDouble(), 0.6600000262260437);
    // The list opens under the entry, left-aligned with it (the menu may draw a margin of its own).
    EXPECT_GE(menuAt.y(), entry->mapToGlobal(QPoint(0, entry->height())).y() - 1);
}

struct PageEntryCase
{
    const char *typed;
    int emitted;  // -1: nothing
    const char *shown;
};

TEST(EditPageNumberInputTest, TypedPagesOfTwelve)
{
    const PageEntryCase cases[] = {
        {"13", -1, "5/12"}, {"0", -1, "5/12"},   {"12", 11, "12/12"}, {"5/3", 4, "5/12"},
        {"3//99", 2, "3/12"}, {"3/0", 2, "3/12"}, {"1", 0, "1/12"},   {"", -1, "5/12"},
    };
    for (const PageEntryCase &c : cases) {
        SCOPED_TRACE(c.typed);
        EditPageNumberInput entry;
        entry.setMaxPage(12);
        entry.setCurrentPage(4);
        ASSERT_EQ(entry.text(), "5/12");
        QSignalSpy pages(&entry, &EditPageNumberInput::pageNumberUpdated);
        typeAndReturn(entry, QString::fromUtf8(c.typed));
        EXPECT_EQ(entry.text(), QString::fromUtf8(c.shown));
        if (c.emitted < 0) {
            EXPECT_TRUE(pages.isEmpty());
            EXPECT_EQ(entry.getCurrentPage(), 4);
        } else {
            ASSERT_EQ(pages.size(), 1);
            EXPECT_EQ(pages[0][0].toInt(), c.emitted);
            EXPECT_EQ(entry.getCurrentPage(), c.emitted);
        }
    }
}

TEST(EditPageNumberInputTest, TotalAndCurrentPageKeepEachOtherInRange)
{
    EditPageNumberInput entry;
    EXPECT_TRUE(entry.text().isEmpty());
    entry.setCurrentPage(2);  // no total yet
    EXPECT_TRUE(entry.text().isEmpty());
    QSignalSpy pages(&entry, &EditPageNumberInput::pageNumberUpdated);
    typeAndReturn(entry, "1");  // nothing to go to before a document opens
    EXPECT_TRUE(pages.isEmpty());
    EXPECT_TRUE(entry.text().isEmpty());

    entry.setMaxPage(12);
    EXPECT_EQ(entry.text(), "1/12");
    entry.setCurrentPage(6);
    entry.setMaxPage(3);
    EXPECT_EQ(entry.text(), "3/3");
    entry.setMaxPage(-1);
    EXPECT_EQ(entry.text(), "3/3");

    entry.setMaxPage(12);
    entry.setCurrentPage(12);  // past the last page
    entry.setCurrentPage(-1);
    EXPECT_EQ(entry.text(), "3/12");
    entry.setCurrentPage(11);
    EXPECT_EQ(entry.text(), "12/12");
    EXPECT_TRUE(pages.isEmpty());

    // A document without pages shows no page at all.
    entry.setMaxPage(0);
    EXPECT_TRUE(entry.text().isEmpty());
}

}  // namespace
