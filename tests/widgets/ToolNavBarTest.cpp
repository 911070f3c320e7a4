// The tool-group bar: the underline slides from the button clicked last and rests under the current one.
#include <gtest/gtest.h>

#include <set>

#include <QPushButton>
#include <QTest>

#include "ToolNavBar.h"

namespace {

// Drives a real, shown ToolNavBar with simulated clicks and checks both the state it reports and
// the pixels it paints. Each test builds its own Bar, waits until the window is exposed, then
// compares animatedX() and isMoving() with the columns lineColumns() finds in a grab. This one
// colour is both set on the bar and searched for, so the two must stay the same.
const QColor kLine(0x23, 0x71, 0xF3);

struct Bar
{
    ToolNavBar bar;
    QList<QPushButton *> buttons;

    Bar()
    {
        bar.setLineColor(kLine);
        for (const char *name : {"阅读", "转换", "页面", "保护"}) {
            auto *button = new QPushButton(QString::fromUtf8(name));
            button->setFixedSize(50, 26);
            bar.addWidget(button);
            buttons.append(button);
        }
        bar.addWidget(new QWidget);  // not a button: just a child
        bar.resize(400, 30);
        bar.show();
    }
};

// The columns of the bar's picture that hold the line colour in the rows just under the buttons.
std::set<int> lineColumns(ToolNavBar &bar)
{
    const QImage image = bar.grab().toImage();
    std::set<int> columns;
    // Scanning starts at row 24 to leave out most of the button area above. Only exact colour
    // matches count, so blended edge pixels are ignored.
    for (int y = 24; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == kLine)
                columns.insert(x);
        }
    }
    return columns;
}

}  // namespace

TEST(ToolNavBar, ButtonsAreSpacedAndCollected)
{
    Bar b;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.bar));
    EXPECT_EQ(b.bar.height(), 30);
    EXPECT_EQ(b.bar.getChilds().size(), 5);
    // Buttons are 50 wide and start 80 apart, which leaves a gap of 30 between neighbours.
    const int expectedX[] = {0, 80, 160, 240};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(b.buttons[i]->x(), expectedX[i]);
    EXPECT_EQ(b.bar.palette().color(QPalette::Inactive, QPalette::Window), QColor(0xF4, 0xF6, 0xF7));
    EXPECT_EQ(b.bar.currentButton(), nullptr);
    EXPECT_TRUE(lineColumns(b.bar).empty());
}

TEST(ToolNavBar, ClickSlidesTheUnderlineThenRestsUnderTheWholeButton)
{
    Bar b;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.bar));
    b.bar.setCurrentButton(b.buttons[0]);

    QTest::mouseClick(b.buttons[2], Qt::LeftButton);
    EXPECT_EQ(b.bar.currentButton(), b.buttons[2]);
    ASSERT_TRUE(b.bar.isMoving());
    // The slide starts at x 0, where nothing is drawn at all.
    EXPECT_EQ(b.bar.animatedX(), 0);
    EXPECT_TRUE(lineColumns(b.bar).empty());

    std::vector<int> seen;
    // The position is recorded before the moving check, so the last sample is taken even on the
    // poll that ends the wait.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (seen.push_back(b.bar.animatedX()), !b.bar.isMoving()); }, 10000));
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_EQ(b.bar.animatedX(), 160);
    EXPECT_TRUE(b.bar.isSettled());

    const std::set<int> columns = lineColumns(b.bar);
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(*columns.begin(), 160);
    // A button at 160 that is 50 wide ends at column 209; the line may run up to two columns
    // further.
    EXPECT_GE(*columns.rbegin(), 209);
    EXPECT_LE(*columns.rbegin(), 211);
    for (int x = 160; x <= 209; ++x)
        EXPECT_TRUE(columns.count(x)) << x;
}

TEST(ToolNavBar, SlideAfterSetCurrentButtonStartsFromTheButtonClickedLast)
{
    Bar b;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&b.bar));
    QTest::mouseClick(b.buttons[2], Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !b.bar.isMoving(); }, 10000));

    // Setting the button in code moves the line to 240 at once, without a slide.
    b.bar.setCurrentButton(b.buttons[3]);
    EXPECT_FALSE(b.bar.isMoving());
    const std::set<int> columns = lineColumns(b.bar);
    ASSERT_FALSE(columns.empty());
    EXPECT_EQ(*columns.begin(), 240);

    QTest::mouseClick(b.buttons[1], Qt::LeftButton);
    ASSERT_TRUE(b.bar.isMoving());
    // The slide starts at 160, the button clicked last, not at 240 where the line was resting.
    EXPECT_EQ(b.bar.animatedX(), 160);
    std::vector<int> seen;
    ASSERT_TRUE(QTest::qWaitFor([&] { return (seen.push_back(b.bar.animatedX()), !b.bar.isMoving()); }, 10000));
    // Reverse iterators check that the positions never increase, as this slide runs leftwards from
    // 160 to 80.
    EXPECT_TRUE(std::is_sorted(seen.rbegin(), seen.rend()));
    EXPECT_EQ(b.bar.animatedX(), 80);
    EXPECT_EQ(*lineColumns(b.bar).begin(), 80);
}
