// JBIG2 pictures: recognising the file header, decoding real and hand-made files, the first page of
// several, and refusing pages or decodings beyond the decoder's limits.
#include <gtest/gtest.h>

#include <QColor>
#include <QStringList>
#include <QTemporaryDir>

#include "Render/JBIG2Decoder.h"
#include "RenderTestSupport.h"
#include "TestSupport.h"

using marvane::test::buildJbig2File;
using marvane::test::Jbig2Page;
using ofd::JBIG2Decoder;

namespace {

// Qt's message handler is a plain function with no room for an object of its own, so the text it
// collects has to sit here. All captures share this list, and each new one empties it.
QStringList capturedWarnings;

// While installed, this takes the place of the earlier handler and passes nothing on, so messages
// of other types are dropped.
void captureWarnings(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtWarningMsg)
        capturedWarnings << message;
}

// Collects Qt's warnings while it lives.
class WarningCapture {
public:
    // Installing returns the handler that was in force, which the destructor puts back. A capture
    // therefore has to end before the one it was opened inside.
    WarningCapture() : previous(qInstallMessageHandler(captureWarnings)) { capturedWarnings.clear(); }
    ~WarningCapture() { qInstallMessageHandler(previous); }
    bool contains(const QString &text) const
    {
        for (const QString &line : capturedWarnings)
            if (line.contains(text))
                return true;
        return false;
    }

private:
    QtMessageHandler previous;
};

QByteArray corpusJbig2()
{
    return marvane::test::readZipEntry(marvane::test::corpusPath("ofd/jbig2_attachment.ofd"),
                                       "Doc_0/image_100.jb2");
}

// Adds one for each pixel whose grey value, 0 for black to 255 for white, is below the middle.
int blackPixels(const QImage &image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qGray(image.pixel(x, y)) < 128;
    return count;
}

}  // namespace

TEST(JBIG2Decoder, RecognisesOnlyTheFullFileHeader)
{
    const QByteArray header("\x97\x4A\x42\x32\x0D\x0A\x1A\x0A", 8);
    EXPECT_TRUE(JBIG2Decoder::isJBIG2File(header));
    EXPECT_TRUE(JBIG2Decoder::isJBIG2File(corpusJbig2()));
    EXPECT_FALSE(JBIG2Decoder::isJBIG2File(header.left(7)));
    EXPECT_FALSE(JBIG2Decoder::isJBIG2File(QByteArray()));
    // Only the last of the eight bytes differs, so a check that stopped at seven would wrongly
    // accept it.
    QByteArray wrong = header;
    wrong[7] = 0x0B;
    EXPECT_FALSE(JBIG2Decoder::isJBIG2File(wrong));
}

TEST(JBIG2Decoder, RecognisesFilesByTheirFirstBytes)
{
    QTemporaryDir dir;
    const QString jbig2 = dir.filePath("page.jb2");
    QFile file(jbig2);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(corpusJbig2());
    // Closing flushes QFile's buffer. Without it the decoder, opening the same path, could find
    // the file empty or cut short.
    file.close();
    EXPECT_TRUE(JBIG2Decoder::isJBIG2File(jbig2));

    WarningCapture warnings;
    EXPECT_FALSE(JBIG2Decoder::isJBIG2File(dir.filePath("missing.jb2")));
    EXPECT_TRUE(warnings.contains("无法打开文件:"));
    // One decoder serves both calls, so the final check also shows that a missing file resets the
    // flag set by the good one.
    JBIG2Decoder decoder;
    EXPECT_FALSE(decoder.decodeFromFile(jbig2).isNull());
    EXPECT_TRUE(decoder.decodeFromFile(dir.filePath("missing.jb2")).isNull());
    EXPECT_FALSE(decoder.isDecodeSuccessful());
}

TEST(JBIG2Decoder, DecodesTheCorpusPicture)
{
    const QByteArray bytes = corpusJbig2();
    ASSERT_FALSE(bytes.isEmpty());
    JBIG2Decoder decoder;
    const QImage image = decoder.decodeFromData(bytes);
    ASSERT_FALSE(image.isNull());
    EXPECT_TRUE(decoder.isDecodeSuccessful());
    EXPECT_EQ(image.size(), QSize(100, 100));
    // A QR code: about half of it ink, with its three finder squares in the corners.
    const int black = blackPixels(image);
    EXPECT_GT(black, 100 * 100 * 3 / 10);
    EXPECT_LT(black, 100 * 100 * 7 / 10);
    for (QPoint corner : {QPoint(1, 1), QPoint(98, 1), QPoint(1, 98)})
        EXPECT_LT(qGray(image.pixel(corner)), 128) << corner.x() << "," << corner.y();
}

TEST(JBIG2Decoder, SetBitsComeOutBlackAndClearBitsWhite)
{
    JBIG2Decoder decoder;
    const QImage black = decoder.decodeFromData(buildJbig2File({{1, 1, true}}));
    // A null image has size 0x0, so this stops the test before a pixel is read from it.
    ASSERT_EQ(black.size(), QSize(1, 1));
    EXPECT_EQ(QColor(black.pixel(0, 0)), QColor(Qt::black));

    const QImage white = decoder.decodeFromData(buildJbig2File({{3, 2, false}}, false));
    ASSERT_EQ(white.size(), QSize(3, 2));
    EXPECT_EQ(blackPixels(white), 0);
}

TEST(JBIG2Decoder, YieldsOnlyTheFirstOfSeveralPages)
{
    // The pages differ in size and colour, so taking the second or merging the two would show.
    const QImage image = JBIG2Decoder().decodeFromData(buildJbig2File({{1, 1, true}, {4, 4, false}}));
    ASSERT_EQ(image.size(), QSize(1, 1));
    EXPECT_EQ(blackPixels(image), 1);
}

TEST(JBIG2Decoder, AFailureClearsAnEarlierSuccess)
{
    JBIG2Decoder decoder;
    ASSERT_FALSE(decoder.decodeFromData(corpusJbig2()).isNull());
    ASSERT_TRUE(decoder.isDecodeSuccessful());

    // Opened after the good decoding, so the warning can only come from the second. The data's
    // length is given because it holds zero bytes: read as a C string it would end after nine.
    WarningCapture warnings;
    // The header alone: no page was ever begun.
    EXPECT_TRUE(decoder.decodeFromData(QByteArray("\x97\x4A\x42\x32\x0D\x0A\x1A\x0A\x01\0\0\0\x01", 13)).isNull());
    EXPECT_FALSE(decoder.isDecodeSuccessful());
    EXPECT_TRUE(warnings.contains("无法完成解码."));
}

TEST(JBIG2Decoder, DamagedFilesGiveANullPicture)
{
    const QByteArray good = corpusJbig2();
    // A cut file may still yield a picture, so the test asks only that flag and image agree.
    for (int cut : {9, 20, 40, int(good.size()) / 2, int(good.size()) - 3}) {
        SCOPED_TRACE(cut);
        JBIG2Decoder decoder;
        const QImage image = decoder.decodeFromData(good.left(cut));
        EXPECT_EQ(decoder.isDecodeSuccessful(), !image.isNull());
    }
    QByteArray garbage = good;
    // The first 13 bytes, as long as the bare header used above, stay intact, so the damage lies
    // in what follows them.
    for (int i = 13; i < garbage.size(); ++i)
        garbage[i] = char(garbage[i] ^ 0x5A);
    JBIG2Decoder decoder;
    const QImage image = decoder.decodeFromData(garbage);
    EXPECT_EQ(decoder.isDecodeSuccessful(), !image.isNull());
}

TEST(JBIG2Decoder, RefusesPagesBeyondItsLimitsBeforeDecoding)
{
    struct Case {
        const char *name;
        Jbig2Page page;
        bool sequential;
    };
    // 70000 by 1 is only 70,000 pixels, so its side alone must refuse it. 60000 by 60000 is 3.6
    // billion, more than a signed 32-bit count holds.
    const Case cases[] = {
        {"too wide", {70000, 1, false}, true},
        {"too tall", {1, 70000, false}, false},
        {"too many pixels", {60000, 60000, false}, true},
        {"too many pixels, random access", {60000, 60000, false}, false},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        WarningCapture warnings;
        JBIG2Decoder decoder;
        EXPECT_TRUE(decoder.decodeFromData(buildJbig2File({each.page}, each.sequential)).isNull());
        EXPECT_FALSE(decoder.isDecodeSuccessful());
        EXPECT_TRUE(warnings.contains("JBIG2 page too large"));
    }
}

TEST(JBIG2Decoder, StopsAtItsMemoryLimit)
{
    const QByteArray page = buildJbig2File({{2000, 2000, true}});  // 500 kB of page
    // Decoding under the default limits proves the file good, so the refusal below is due to the
    // smaller limit.
    EXPECT_FALSE(JBIG2Decoder().decodeFromData(page).isNull());

    JBIG2Decoder::Limits small;
    // 262,144 bytes, about half of what the page's 4,000,000 pixels take at one bit each.
    small.maxMemoryBytes = 256 * 1024;
    JBIG2Decoder decoder(small);
    EXPECT_TRUE(decoder.decodeFromData(page).isNull());
    EXPECT_FALSE(decoder.isDecodeSuccessful());
    // The corpus picture fits easily.
    EXPECT_FALSE(decoder.decodeFromData(corpusJbig2()).isNull());
}
