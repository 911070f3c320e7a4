// The PDF file a print job writes itself: sheets of the chosen paper with compressed page images where the
// printer's painter would put them, read back through the facade; and the file left alone when a job fails.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QTemporaryDir>

#include "PdfSheetFile.h"
#include "PrintTestSupport.h"

using namespace marvane::test;

namespace {

QImage filled(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A gray image is stored with one component, a coloured one with three; transparency lies on white paper.
TEST(PdfSheetFileTest, ImagesAreCompressedGrayWhenTheyAreGray)
{
    struct Case {
        const char *name;
        QImage image;
        bool gray;
        QRgb centre;  // what the stored image shows in its middle
    };
    QImage clear(40, 30, QImage::Format_ARGB32);
    clear.fill(Qt::transparent);
    QImage mark = filled(QSize(40, 30), Qt::white);
    QPainter(&mark).fillRect(QRect(10, 10, 20, 10), QColor(200, 30, 30));
    const Case cases[] = {
        {"black on white", filled(QSize(40, 30), QColor(20, 20, 20)), true, qRgb(20, 20, 20)},
        {"a red mark", mark, false, qRgb(200, 30, 30)},
        {"nothing drawn", clear, true, qRgb(255, 255, 255)},
        {"odd width", filled(QSize(17, 3), QColor(90, 90, 90)), true, qRgb(90, 90, 90)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const JpegImage jpeg = JpegImage::compress(c.image);
        ASSERT_FALSE(jpeg.data.isEmpty());
        EXPECT_EQ(jpeg.gray, c.gray);
        EXPECT_EQ(jpeg.width, c.image.width());
        EXPECT_EQ(jpeg.height, c.image.height());
        const QImage decoded = QImage::fromData(jpeg.data, "JPEG");
        ASSERT_EQ(decoded.size(), c.image.size());
        EXPECT_EQ(decoded.isGrayscale(), c.gray);
        const QRgb centre = decoded.pixel(decoded.width() / 2, decoded.height() / 2);
        EXPECT_NEAR(qRed(centre), qRed(c.centre), 6);
        EXPECT_NEAR(qGreen(centre), qGreen(c.centre), 6);
        EXPECT_NEAR(qBlue(centre), qBlue(c.centre), 6);
    }
    EXPECT_TRUE(JpegImage::compress(QImage()).data.isEmpty());
}

TEST(PdfSheetFileTest, SheetsHaveTheirPaperAndTheirImagesWhereTheyWerePlaced)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("sheets.pdf"));
    const int dpi = 300;
    PdfSheetFile file(path, QStringLiteral("标题 title"), dpi);
    ASSERT_TRUE(file.open());

    // A4 upright with a black square at the top left of its paint area; A5 turned with a red band in the
    // middle and a frame.
    const QPageLayout a4(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0));
    ASSERT_TRUE(file.newSheet(a4));
    file.drawImage(QRectF(0, 0, 600, 600), filled(QSize(60, 60), Qt::black), JpegImage());
    const QPageLayout a5(QPageSize(QPageSize::A5), QPageLayout::Landscape, QMarginsF(0, 0, 0, 0));
    ASSERT_TRUE(file.newSheet(a5));
    const QImage red = filled(QSize(100, 20), Qt::red);
    file.drawImage(QRectF(1000, 700, 500, 100), red, JpegImage::compress(red));
    file.drawFrame(QRect(100, 100, 2280, 1548), 4);
    ASSERT_TRUE(file.finish());

    const std::vector<PrintedPage> pages = readPrinted(path, 620);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_NEAR(pages[0].size.width(), 595, 1);
    EXPECT_NEAR(pages[0].size.height(), 842, 1);
    // 600 pixels at 300 dpi are 2 inches: 144 of the 595 points.
    const QRectF square = darkBox(pages[0].image);
    EXPECT_NEAR(square.left(), 0, 0.01);
    EXPECT_NEAR(square.top(), 0, 0.01);
    EXPECT_NEAR(square.width(), 144.0 / 595, 0.01);
    EXPECT_NEAR(square.height(), 144.0 / 842, 0.01);

    EXPECT_NEAR(pages[1].size.width(), 595, 1);
    EXPECT_NEAR(pages[1].size.height(), 420, 1);
    const QImage &sheet = pages[1].image;
    const double scale = sheet.width() / (595.0 / 72 * dpi);  // rendered pixels per device pixel
    const QRgb middle = sheet.pixel(int(1250 * scale), int(750 * scale));
    EXPECT_GT(qRed(middle), 200);
    EXPECT_LT(qGreen(middle), 60);
    const QRgb frame = sheet.pixel(int(1200 * scale), int(102 * scale));
    EXPECT_LT(qGray(frame), 235) << "the frame's top edge";
    EXPECT_GT(qGray(sheet.pixel(int(1200 * scale), int(300 * scale))), 250) << "inside the frame: paper";
}

// The target is replaced only by a finished file: a writer given up on, or a folder that is not there,
// leaves it as it was and no temporary file behind.
TEST(PdfSheetFileTest, AnUnfinishedFileLeavesTheTargetAsItWas)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kept.pdf"));
    {
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::WriteOnly));
        before.write("what the user had");
    }
    {
        PdfSheetFile file(path, QStringLiteral("t"), 300);
        ASSERT_TRUE(file.open());
        ASSERT_TRUE(file.newSheet(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF())));
        file.drawImage(QRectF(0, 0, 10, 10), filled(QSize(10, 10), Qt::black), JpegImage());
    }
    EXPECT_EQ(contents(path), QByteArray("what the user had"));
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("kept.pdf")});

    PdfSheetFile nowhere(folder.filePath(QStringLiteral("missing/out.pdf")), QStringLiteral("t"), 300);
    EXPECT_FALSE(nowhere.open());
    EXPECT_FALSE(nowhere.newSheet(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF())));
    EXPECT_FALSE(nowhere.finish());
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("missing/out.pdf"))));
}

}  // namespace
