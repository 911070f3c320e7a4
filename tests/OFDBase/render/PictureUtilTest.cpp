// Pictures prepared for drawing: masks as opacity, and large pictures reduced to the pixels they cover (JPEGs as
// they are decoded).
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include "HostileFixtures.h"
#include "Render/JpegScans.h"
#include "Render/PictureLayout.h"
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

namespace {

// Colours graded across and down under a chequer of two levels of blue.
QImage gradedPhoto(int width, int height)
{
    QImage photo(width, height, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(photo.scanLine(y));
        for (int x = 0; x < photo.width(); ++x)
            row[x] = qRgb(x * 255 / photo.width(), y * 255 / photo.height(), (x / 40 + y / 30) % 2 ? 190 : 60);
    }
    return photo;
}

// The mean difference per colour channel of two pictures of one size, in levels of 255.
double meanDifference(const QImage &one, const QImage &other)
{
    const QImage a = one.convertToFormat(QImage::Format_RGB32), b = other.convertToFormat(QImage::Format_RGB32);
    double difference = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *ours = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *theirs = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            difference += std::abs(qRed(ours[x]) - qRed(theirs[x])) + std::abs(qGreen(ours[x]) - qGreen(theirs[x])) +
                          std::abs(qBlue(ours[x]) - qBlue(theirs[x]));
    }
    return difference / (3.0 * a.width() * a.height());
}

}  // namespace

// A large photo decoded at a third of its size for a place of that size looks as the whole photo reduced
// smoothly to it does.
TEST(PictureUtil, AJpegDecodedReducedLooksAsTheWholeOneReduced)
{
    const QImage photo = gradedPhoto(2400, 1800);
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
    // About 2 of 255 levels on average, most of it along the stripes.
    EXPECT_LT(meanDifference(reduced, expected), 3.0) << "mean difference per channel";
}

namespace {

std::vector<unsigned char> jpegOf(const QImage &picture, bool progressive)
{
    const std::string file = marvane::test::hostile::jpegFile(picture, progressive);
    return std::vector<unsigned char>(file.begin(), file.end());
}

// A PNG's signature and IHDR chunk (its checksum left zero: only the header is read).
std::vector<unsigned char> pngHeader(int bitDepth, int interlace)
{
    std::vector<unsigned char> bytes = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R',
                                        0, 0, 0x10, 0, 0, 0, 0x10, 0, uchar(bitDepth), 2, 0, 0, uchar(interlace),
                                        0, 0, 0, 0};
    return bytes;
}

}  // namespace

// What a picture's decoder will hold and do is read from its headers before it is decoded: a JPEG decoded into
// the coefficients of the whole picture (progressive here) holds 128 bytes a block of each component and walks
// them once a scan and once more to give its pixels, whatever size it gives; one decoded a row of blocks at a
// time holds none. A PNG's sample depth and interlacing are read from its header. Files that end short or hold
// no frame give nothing, and a file of a thousand scans is read through once.
TEST(PictureUtil, ADecodersWorkAndHoldingsAreReadFromThePictureHeaders)
{
    const std::vector<unsigned char> progressive = jpegOf(marvane::test::hostile::greyStripes(801, 601), true);
    std::vector<unsigned char> manyScans = progressive;
    // The last scan (before EOI) given a thousand times more.
    std::size_t lastScan = manyScans.size() - 2;
    while (!(manyScans[lastScan] == 0xFF && manyScans[lastScan + 1] == 0xDA))
        --lastScan;
    const std::vector<unsigned char> scan(manyScans.begin() + std::ptrdiff_t(lastScan), manyScans.end() - 2);
    manyScans.resize(manyScans.size() - 2);
    for (int i = 0; i < 1000; ++i)
        manyScans.insert(manyScans.end(), scan.begin(), scan.end());
    manyScans.insert(manyScans.end(), {0xFF, 0xD9});
    const double blocks = 101.0 * 76;  // 801 x 601 in blocks of 8 x 8
    const std::vector<unsigned char> deepPng = pngHeader(16, 1);
    const struct {
        const char *name;
        std::vector<unsigned char> bytes;
        double coefficientBytes;
        double blockPasses;
        int scans;
        int bitsPerSample = 0;
        bool interlaced = false;
    } cases[] = {
        {"a sequential JPEG", jpegOf(marvane::test::hostile::greyStripes(801, 601), false), 0, 0, 1},
        {"a progressive JPEG", progressive, blocks * 128, blocks * 7, 6},
        {"a progressive JPEG of a thousand more scans", manyScans, blocks * 128, blocks * 1007, 1006},
        {"a JPEG ending inside its frame header", std::vector<unsigned char>(progressive.begin(),
                                                                             progressive.begin() + 4), 0, 0, 0},
        {"a JPEG of nothing but its start", {0xFF, 0xD8, 0xFF, 0xC2, 0xFF}, 0, 0, 0},
        {"a PNG of 8-bit samples", pngHeader(8, 0), 0, 0, 0, 8},
        {"a PNG of 16-bit samples, interlaced", deepPng, 0, 0, 0, 16, true},
        {"a PNG cut short", std::vector<unsigned char>(deepPng.begin(), deepPng.begin() + 20), 0, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ofd::PictureLayout layout = ofd::PictureLayout::of(c.bytes);
        EXPECT_EQ(layout.coefficientBytes, c.coefficientBytes);
        EXPECT_EQ(layout.blockPasses, c.blockPasses);
        EXPECT_EQ(layout.scans, c.scans);
        EXPECT_EQ(layout.bitsPerSample, c.bitsPerSample);
        EXPECT_EQ(layout.interlaced, c.interlaced);
    }
    // A colour photo's ten scans walk its luminance and colour blocks, each scan those of its components.
    const ofd::PictureLayout colour = ofd::PictureLayout::of(jpegOf(QImage(800, 608, QImage::Format_RGB32), true));
    EXPECT_EQ(colour.scans, 10);
    EXPECT_GE(colour.coefficientBytes, 100.0 * 76 * 128);
    EXPECT_GT(colour.blockPasses * 128, 3 * colour.coefficientBytes);
}

// A JPEG of several scans is decoded reduced as the image library decodes it, asking whether to go on between
// the rows of blocks of every scan and the rows it gives: told no, it ends there, asking no more. Files it does
// not read (not a JPEG, cut inside its header) give nothing and are told apart from a stop.
TEST(PictureUtil, AJpegOfSeveralScansHearsItsStopBetweenRowsOfBlocks)
{
    const struct {
        const char *name;
        std::vector<unsigned char> bytes;
        int scans;
    } cases[] = {
        {"grey", jpegOf(marvane::test::hostile::greyStripes(801, 601), true), 6},
        {"colour", jpegOf(gradedPhoto(640, 480), true), 10},
    };
    const QSize wanted(90, 70);
    const QTransform place = QTransform::fromScale(wanted.width(), wanted.height());
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_GT(ofd::PictureLayout::of(c.bytes).coefficientBytes, 0);
        ofd::JpegScans scans;
        const QImage ours = scans.decode(c.bytes.data(), c.bytes.size(), wanted, {});
        EXPECT_TRUE(scans.read());
        EXPECT_FALSE(scans.stopped());
        ASSERT_EQ(ours.size(), wanted);
        QByteArray data(reinterpret_cast<const char *>(c.bytes.data()), qsizetype(c.bytes.size()));
        QBuffer buffer(&data);
        QImageReader reader(&buffer, "jpeg");
        reader.setScaledSize(wanted);
        const QImage theirs = reader.read();
        ASSERT_EQ(theirs.size(), wanted);
        EXPECT_LT(meanDifference(ours, theirs), 3.0) << "mean difference per channel";

        // Asked at least once for each scan's rows of blocks (of 16 pixels at most, where colours are halved),
        // whatever the few bytes of a scan.
        const std::size_t looks = scans.looks();
        EXPECT_GE(looks, std::size_t(c.scans) * 480 / 16);
        for (const std::size_t stopAt : {std::size_t(1), looks / 2, looks}) {
            std::size_t asked = 0;
            const QImage stopped =
                scans.decode(c.bytes.data(), c.bytes.size(), wanted, [&asked, stopAt] { return ++asked < stopAt; });
            EXPECT_TRUE(stopped.isNull());
            EXPECT_TRUE(scans.stopped());
            EXPECT_EQ(asked, stopAt) << "not asked again once told to stop";
            EXPECT_EQ(scans.looks(), stopAt);
        }
        // Through the painter, as a page draws it: the same picture.
        ofd::QTRender painter;
        EXPECT_EQ(painter.imageFromData(c.bytes, false, &place), ours);
    }
    const std::vector<unsigned char> cut(cases[0].bytes.begin(), cases[0].bytes.begin() + 4);
    const std::vector<unsigned char> notAJpeg(100, 'x');
    for (const std::vector<unsigned char> *bytes : {&cut, &notAJpeg}) {
        ofd::JpegScans scans;
        EXPECT_TRUE(scans.decode(bytes->data(), bytes->size(), wanted, {}).isNull());
        EXPECT_FALSE(scans.read());
        EXPECT_FALSE(scans.stopped());
    }
}

// The header names the picture's format, and the decoder handed that name gives what the image library gives
// when it asks each of its decoders: whole and reduced, for each format the pages use. A file no decoder reads
// has no format.
TEST(PictureUtil, APictureDecodedWithTheFormatItsHeaderNamedIsTheSame)
{
    const QImage photo = gradedPhoto(240, 180);
    const auto saved = [&photo](const char *format) {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        photo.save(&buffer, format);
        return std::vector<unsigned char>(data.begin(), data.end());
    };
    const struct {
        const char *format;
        std::vector<unsigned char> bytes;
    } cases[] = {
        {"png", saved("PNG")},
        {"jpeg", saved("JPEG")},
        {"jpeg", jpegOf(photo, true)},
        {"bmp", saved("BMP")},
    };
    ofd::QTRender painter;
    const QTransform place = QTransform::fromScale(40, 30);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.format);
        const PictureUtil::Header header = PictureUtil::headerOf(c.bytes);
        EXPECT_EQ(header.format, QByteArray(c.format));
        EXPECT_EQ(painter.imageFromData(c.bytes, false, nullptr, {}, header.format),
                  painter.imageFromData(c.bytes, false));
        const QImage reduced = painter.imageFromData(c.bytes, false, &place, {}, header.format);
        EXPECT_EQ(reduced.size(), QSize(40, 30));
        EXPECT_EQ(reduced, painter.imageFromData(c.bytes, false, &place));
    }
    EXPECT_TRUE(PictureUtil::headerOf(std::vector<unsigned char>(64, 'x')).format.isEmpty());
}
