/*
 * Checks the painting of a checkable box through single pixels: the bar at its left edge when
 * checked, the text at the right that needs a centre text, and the place of its icon. Style sheets
 * give the box a plain white background without a border, so the pixels compared are not mixed
 * with the style's own frame.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "GuiTestSupport.h"
#include "SvgRadioBox.h"

using namespace marvane::test;

namespace {

const QRgb kBar = qRgb(0x23, 0x71, 0xF3);

TEST(SvgRadioBox, CheckedShowsThreePixelBlueBar)
{
    SvgRadioBox box;
    box.setStyleSheet("QPushButton { background: #FFFFFF; border: none; }");
    box.resize(120, 36);
    EXPECT_TRUE(box.isCheckable());

    EXPECT_NE(grabImage(box).pixel(0, 18), kBar);
    box.setChecked(true);
    const QImage image = grabImage(box);
    // Top, middle and last row of the 36, so the bar has to run the full height.
    for (int y : {0, 18, 35}) {
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(image.pixel(x, y), kBar) << x << "," << y;
        EXPECT_NE(image.pixel(3, y), kBar) << y;
    }
}

TEST(SvgRadioBox, RightTextOnlyBesideACentreText)
{
    SvgRadioBox box;
    box.setStyleSheet("QPushButton { background: #FFFFFF; border: none; color: #000000; }");
    box.resize(200, 36);
    const QImage blank = grabImage(box);

    box.setRightString("99+");
    box.setRightStringColor(QColor(200, 0, 0));
    // The right text alone changes no pixel.
    EXPECT_EQ(grabImage(box), blank);

    box.setCenterText("Pages");
    const QImage both = grabImage(box);
    bool red = false, black = false;
    for (int y = 0; y < both.height(); ++y)
        for (int x = 0; x < both.width(); ++x) {
            const QColor c = QColor::fromRgb(both.pixel(x, y));
            // The limits leave room for antialiased edges: the red text counts as red from 151
            // upwards, the black one as black below 60.
            red |= c.red() > 150 && c.green() < 60 && c.blue() < 60;
            black |= c.red() < 60 && c.green() < 60 && c.blue() < 60;
        }
    EXPECT_TRUE(red);
    EXPECT_TRUE(black);
}

TEST(SvgRadioBox, IconLikeTheButtons)
{
    SvgRadioBox box;
    box.setStyleSheet("QPushButton { background: #FFFFFF; border: none; }");
    box.resize(60, 32);
    box.setSvgIconPath(solidSvg(Qt::blue, QSize(16, 15)));
    box.setSvgIconOffset(QPoint(10, 0));
    const QImage image = grabImage(box);
    // The corner is (3 + 10, (32 - 15) / 2) = (13, 8), with 8.5 cut to 8. The 16 x 15 icon then
    // ends at (28, 22), and the white pixels checked below lie just outside it.
    EXPECT_EQ(image.pixel(13, 8), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(28, 22), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(12, 8), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(13, 7), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(13, 23), qRgb(255, 255, 255));
}

}  // namespace
