// Pictures prepared for drawing: masks as opacity, and large pictures reduced to the pixels they cover (JPEGs as
// they are decoded).
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <QBuffer>
#include <QByteArray>

#include "Render/PictureUtil.h"
#include "Render/QTRender.h"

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

// Its decoder reduces a JPEG by halves while it decodes; to any size above half its own it decodes the whole
// picture and smooths all of it (slower than the decode), and the draw scales it again. So a JPEG, large or
// small, is decoded reduced only when far larger than shown, else whole and scaled once by the draw.
TEST(PictureUtil, JpegsAreDecodedReducedOnlyWhenFarLargerThanShown)
{
    const QSize small(2000, 1600);  // 3.2 megapixels
    const QSize large(2400, 1800);  // 4.3 megapixels
    const struct {
        QSize picture;
        QTransform placement;
        QSize decoded;
    } cases[] = {
        {small, QTransform::fromScale(200, 160), QSize(200, 160)},        // far larger than shown
        {small, QTransform::fromScale(1200, 960), small},                 // within twice its place: whole
        {large, QTransform::fromScale(1800, 1350.5), large},              // large, within twice its place
        {large, QTransform::fromScale(1000, 800), QSize(1000, 800)},      // large and far larger than shown
        {large, QTransform::fromScale(2400, 1800), large},
        {large, QTransform::fromScale(2000, 1900), large},  // larger than shown one way only
        {large, QTransform::fromScale(0, 0), large},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.placement.m11());
        EXPECT_EQ(PictureUtil::jpegDecodeSize(c.picture, c.placement), c.decoded);
    }
}

// A large photo decoded at a third of its size for a place of that size looks as the whole photo reduced
// smoothly to it does.
TEST(PictureUtil, AJpegDecodedReducedLooksAsTheWholeOneReduced)
{
    QImage photo(2400, 1800, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            row[x] = qRgb(x * 255 / photo.width(), y * 255 / photo.height(), (x / 40 + y / 30) % 2 ? 190 : 60);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(photo.save(&buffer, "JPEG", 90));
    const std::vector<unsigned char> bytes(jpeg.begin(), jpeg.end());

    ofd::QTRender painter;
    const QTransform place = QTransform::fromScale(800, 600);
    const QImage reduced = painter.imageFromData(bytes, false, &place).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(reduced.size(), QSize(800, 600));
    const QImage expected = painter.imageFromData(bytes, false)
                                .scaled(reduced.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                                .convertToFormat(QImage::Format_RGB32);
    double difference = 0;
    for (int y = 0; y < reduced.height(); ++y) {
        const auto *ours = reinterpret_cast<const QRgb *>(reduced.constScanLine(y));
        const auto *theirs = reinterpret_cast<const QRgb *>(expected.constScanLine(y));
        for (int x = 0; x < reduced.width(); ++x)
            difference += std::abs(qRed(ours[x]) - qRed(theirs[x])) + std::abs(qGreen(ours[x]) - qGreen(theirs[x])) +
                          std::abs(qBlue(ours[x]) - qBlue(theirs[x]));
    }
    // About 2 of 255 levels on average, most of it along the stripes.
    EXPECT_LT(difference / (3.0 * reduced.width() * reduced.height()), 3.0) << "mean difference per channel";
}
