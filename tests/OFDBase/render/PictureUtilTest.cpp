// Pictures prepared for drawing: masks as opacity, and large pictures reduced to the pixels they cover.
#include <gtest/gtest.h>

#include "Render/PictureUtil.h"

using ofd::PictureUtil;

TEST(PictureUtil, MaskGrayLevelsBecomeOpacity)
{
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.fill(qRgb(255, 0, 0));
    QImage mask(1, 1, QImage::Format_Grayscale8);
    mask.fill(0);  // stretched over the picture: all transparent
    EXPECT_EQ(qAlpha(PictureUtil::applyMask(picture, mask).pixel(1, 0)), 0);

    QImage halves(2, 1, QImage::Format_Grayscale8);
    halves.setPixel(0, 0, qRgb(255, 255, 255));
    halves.setPixel(1, 0, qRgb(0, 0, 0));
    const QImage masked = PictureUtil::applyMask(picture, halves);
    EXPECT_EQ(masked.pixel(0, 0), qRgba(255, 0, 0, 255));
    EXPECT_EQ(qAlpha(masked.pixel(1, 0)), 0);
    EXPECT_EQ(PictureUtil::applyMask(picture, QImage()).pixel(0, 0), picture.pixel(0, 0));
}

TEST(PictureUtil, ReducesOnlyPicturesMuchLargerThanTheirPlace)
{
    QImage large(1000, 800, QImage::Format_RGB32);
    large.fill(Qt::green);
    // The unit square onto 100 x 50 device pixels, turned a quarter: sizes are measured along the edges.
    QTransform quarter;
    quarter.rotate(90);
    const QTransform turned = QTransform::fromScale(100, 50) * quarter;
    EXPECT_EQ(PictureUtil::reducedFor(large, QTransform::fromScale(100, 50)).size(), QSize(100, 50));
    EXPECT_EQ(PictureUtil::reducedFor(large, turned).size(), QSize(100, 50));
    EXPECT_EQ(PictureUtil::reducedFor(large, QTransform::fromScale(600, 500)).size(), large.size());
    EXPECT_EQ(PictureUtil::reducedFor(large, QTransform::fromScale(0, 0)).size(), large.size());
}
