/*
 * Runs the image functions of Comm on small generated pictures and checks the results pixel by
 * pixel or at telling points. Copies are tested inside the source and beyond its edges; the pixmap
 * tests cover rounding, scaling, loading and SVG rendering. Unusable input is mostly expected to
 * give a null picture, while a missing SVG gives a transparent one and a warning.
 */
#include <random>

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QTemporaryDir>

#include "Comm.h"
#include "GuiTestSupport.h"

namespace {

// A 1-bit image with a fixed random pattern and a two-colour table.
QImage randomBits(QImage::Format format, int width, int height)
{
    QImage image(width, height, format);
    // In a 1-bit image setPixel() takes an index into this table, so a random 0 becomes black and
    // a 1 white.
    image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
    // The fixed seed gives the same pattern in every run, so a failure can be repeated.
    std::mt19937 random(42);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, random() & 1);
    return image;
}

TEST(CommCopyImage, OneBitCopiesEqualPixelByPixelInBothBitOrders)
{
    for (QImage::Format format : {QImage::Format_Mono, QImage::Format_MonoLSB}) {
        // 67 is not a multiple of 8, so the last byte of each row holds only 3 used pixels.
        const QImage source = randomBits(format, 67, 9);
        // Unaligned starts and widths, and aligned ones that take the whole-byte path.
        const QRect rects[] = {{3, 1, 21, 5}, {8, 0, 16, 9}, {1, 2, 63, 4}, {0, 0, 67, 9}, {13, 3, 8, 2}};
        // The rectangle at x 8 with width 16 covers exactly two bytes. The one at x 13 is also a
        // whole number of bytes wide, but each of its rows straddles two source bytes.
        for (const QRect &r : rects) {
            const QImage copy = Comm::copyImage(source, r.x(), r.y(), r.width(), r.height());
            ASSERT_EQ(copy.size(), r.size());
            ASSERT_EQ(copy.format(), format);
            for (int y = 0; y < r.height(); ++y)
                for (int x = 0; x < r.width(); ++x)
                    ASSERT_EQ(copy.pixelIndex(x, y), source.pixelIndex(r.x() + x, r.y() + y))
                        << "format " << format << " rect " << r.x() << "," << r.y() << " at " << x << "," << y;
        }
    }
}

TEST(CommCopyImage, OutsideTheSourceIsWhite)
{
    QImage source(10, 6, QImage::Format_ARGB32);
    source.fill(qRgb(200, 0, 0));
    // Values that differ from the defaults, so that a copy which drops them is noticed.
    source.setDotsPerMeterX(5000);
    source.setDevicePixelRatio(2);
    source.setOffset(QPoint(4, 5));

    // Past the right edge: the last 4 columns have no source pixels.
    const QImage right = Comm::copyImage(source, 6, 1, 8, 3);
    ASSERT_EQ(right.size(), QSize(8, 3));
    // The source has columns 0 to 9 and the copy starts at 6, so copy columns 0 to 3 are red and 4
    // to 7 are white.
    EXPECT_EQ(right.pixel(3, 1), qRgb(200, 0, 0));
    EXPECT_EQ(right.pixel(4, 1), qRgb(255, 255, 255));
    EXPECT_EQ(right.pixel(7, 2), qRgb(255, 255, 255));
    EXPECT_EQ(right.dotsPerMeterX(), 5000);
    EXPECT_EQ(right.devicePixelRatio(), 2);
    EXPECT_EQ(right.offset(), QPoint(4, 5));

    // A negative start moves the copied pixels right and down.
    const QImage negative = Comm::copyImage(source, -2, -1, 4, 3);
    // The source's first pixel lands at (2, 1). The point (1, 0) lies outside in both directions,
    // (1, 1) only to the left.
    EXPECT_EQ(negative.pixel(1, 0), qRgb(255, 255, 255));
    EXPECT_EQ(negative.pixel(1, 1), qRgb(255, 255, 255));
    EXPECT_EQ(negative.pixel(2, 1), qRgb(200, 0, 0));

    // 1-bit: white is the table's white entry, whichever index it has.
    QImage bits = randomBits(QImage::Format_Mono, 16, 2);
    // With the table swapped, white is index 0; filling with a fixed index 1 would now give black.
    bits.setColorTable({qRgb(255, 255, 255), qRgb(0, 0, 0)});
    const QImage bitsCopy = Comm::copyImage(bits, 12, 0, 9, 2);
    // Copy column 8 would be source column 20, beyond the width of 16.
    EXPECT_EQ(bitsCopy.pixel(8, 1), qRgb(255, 255, 255));

    // A zero width, a negative height and a null source each give a null image.
    EXPECT_TRUE(Comm::copyImage(source, 0, 0, 0, 3).isNull());
    EXPECT_TRUE(Comm::copyImage(source, 0, 0, 3, -1).isNull());
    EXPECT_TRUE(Comm::copyImage(QImage(), 0, 0, 3, 3).isNull());
}

TEST(CommPixmaps, RoundPictureHasTransparentCorners)
{
    // Deliberately not square: the result must still be 40 by 40, twice the radius.
    QPixmap square(50, 30);
    square.fill(QColor(10, 200, 30));
    const QImage round = Comm::generatePixmap(square, 20).toImage();
    ASSERT_EQ(round.size(), QSize(40, 40));
    // (4, 4) lies about 22 pixels from the centre, just outside the radius of 20, while (20, 1)
    // below is still inside.
    for (const QPoint corner : {QPoint(0, 0), QPoint(39, 0), QPoint(0, 39), QPoint(39, 39), QPoint(4, 4)})
        EXPECT_EQ(qAlpha(round.pixel(corner)), 0) << corner.x() << "," << corner.y();
    EXPECT_EQ(round.pixel(20, 20), qRgb(10, 200, 30));
    EXPECT_EQ(round.pixel(20, 1), qRgb(10, 200, 30));
    EXPECT_TRUE(Comm::generatePixmap(QPixmap(), 20).isNull());

    EXPECT_EQ(Comm::scaledPixmap(square, 12).size(), QSize(12, 12));
    EXPECT_EQ(Comm::scaledPixmap(square, 12, 7).size(), QSize(12, 7));
}

TEST(CommPixmaps, LoadImageByContentAndSvgRendering)
{
    QTemporaryDir dir;
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(qRgb(1, 2, 3));
    const QString misnamed = dir.filePath("picture.dat");  // a PNG whose name does not say so
    ASSERT_TRUE(image.save(misnamed, "PNG"));
    // The suffix gives no hint, so the format has to be recognised from the file's content.
    const QPixmap loaded = Comm::loadImage(misnamed);
    ASSERT_FALSE(loaded.isNull());
    EXPECT_EQ(loaded.toImage().pixel(5, 3), qRgb(1, 2, 3));
    EXPECT_TRUE(Comm::loadImage(dir.filePath("missing.png")).isNull());

    const QImage svg = Comm::renderSvgToPixmap(marvane::test::solidSvg(Qt::blue, QSize(8, 8)), QSize(20, 10)).toImage();
    // Keeping the square shape would give at most 10 by 10, which could not cover both ends of the
    // 20 pixel width.
    ASSERT_EQ(svg.size(), QSize(20, 10));
    EXPECT_EQ(svg.pixel(19, 9), qRgb(0, 0, 255));  // stretched over the whole pixmap

    // Must exist before the rendering call, or the warning would be missed.
    marvane::test::SkinWarningCatcher catcher;
    const QString absent = dir.filePath("absent.svg");
    const QImage missing = Comm::renderSvgToPixmap(absent, QSize(4, 4)).toImage();
    EXPECT_EQ(qAlpha(missing.pixel(1, 1)), 0);
    EXPECT_EQ(catcher.paths(), QStringList{absent});
}

}  // namespace
