// The scrollable tool strip: arrows only where there is more to see, animated steps of nearly a strip.
#include <gtest/gtest.h>

#include <QHBoxLayout>
#include <QScrollBar>
#include <QTest>

#include "ScrollableToolBar.h"
#include "SvgButton.h"

namespace {

// A strip 400 pixels wide whose content reaches 600 pixels past its viewport.
struct Strip
{
    ScrollableToolBar strip;
    QWidget *tools = new QWidget;

    // `overflow` becomes the scroll bar's maximum: for 600 the tools are 990 wide, their spacing
    // brings that to 1000, and the viewport shows 400 of it.
    explicit Strip(int overflow = 600)
    {
        strip.setFrameShape(QFrame::NoFrame);
        strip.resize(400, 58);
        tools->setFixedSize(400 + overflow - 10, 50);  // addWidget puts 10 pixels after it
        strip.addWidget(tools);
        strip.show();
    }
    QScrollBar *bar() { return strip.horizontalScrollBar(); }
    bool leftShown() { return strip.leftButton()->isVisible(); }
    bool rightShown() { return strip.rightButton()->isVisible(); }
    void clickRight() { QTest::mouseClick(strip.rightButton(), Qt::LeftButton); }
    void clickLeft() { QTest::mouseClick(strip.leftButton(), Qt::LeftButton); }
};

}  // namespace

TEST(ScrollableToolBar, ArrowsFollowTheScrollValueStepByStep)
{
    Strip s;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.strip));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.bar()->maximum() == 600; }, 10000)) << "now " << s.bar()->maximum();
    EXPECT_FALSE(s.leftShown());
    EXPECT_TRUE(s.rightShown());
    // Each arrow is 20 wide and as high as the strip, so the right one starts at 400 - 20 = 380.
    EXPECT_EQ(s.strip.rightButton()->geometry(), QRect(380, 0, 20, 58));
    EXPECT_EQ(s.strip.leftButton()->geometry(), QRect(0, 0, 20, 58));

    s.clickRight();
    std::vector<int> seen;
    // Records the value at each poll, and waits for the arrow too because it may change later than
    // the value. A step is 400 - 20 = 380; the sorted check below shows that the strip never moved
    // back on the way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (seen.push_back(s.bar()->value()), s.bar()->value() == 380 && s.leftShown()); }, 10000));
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    EXPECT_TRUE(s.rightShown());

    s.clickRight();  // 380 + 380 is capped at the maximum
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.bar()->value() == 600 && !s.rightShown(); }, 10000));
    EXPECT_TRUE(s.leftShown());

    s.bar()->setValue(380);
    // Brings the arrows in line with the value set by hand, so that the left one can be clicked.
    s.strip.updateButtonVisibility();
    s.clickLeft();  // 380 - 400 + 20 = 0
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.bar()->value() == 0 && !s.leftShown(); }, 10000));
    EXPECT_TRUE(s.rightShown());
}

TEST(ScrollableToolBar, AClickDuringAStepReAimsIt)
{
    // Two full steps come to 760 at most, so a maximum of 2000 keeps the cap out of this test.
    Strip s(2000);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.strip));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.bar()->maximum() == 2000; }, 10000)) << "now " << s.bar()->maximum();
    s.clickRight();
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.bar()->value() > 0; }, 10000));
    const int during = s.bar()->value();
    // The first step must still be under way, or the second click would be an ordinary one.
    ASSERT_LT(during, 380);
    s.clickRight();  // from the value it has reached, one more strip
    // Had the strip reached 100, the new target would be 480, not the 760 of two steps added up.
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.bar()->value() == during + 380 && s.leftShown(); }, 10000));
}

TEST(ScrollableToolBar, ContentThatFitsShowsNoArrowsAfterAResize)
{
    Strip s;
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&s.strip));
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.rightShown(); }, 10000));
    // The content is 990 + 10 = 1000 wide, exactly the new width, so nothing is left to scroll.
    s.strip.resize(1000, 58);
    ASSERT_TRUE(QTest::qWaitFor([&] { return s.bar()->maximum() == 0; }, 10000)) << "now " << s.bar()->maximum();
    EXPECT_FALSE(s.leftShown());
    EXPECT_FALSE(s.rightShown());
    EXPECT_EQ(s.strip.scrollableLayout()->count(), 2);  // the tools and their spacing
}
