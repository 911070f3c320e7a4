// The painter back end on pixels: a transparent start, outlines filled and stroked under matrices with their
// colours and alpha, pictures decoded (JBIG2 included) and drawn scaled, clipped and at an opacity, on any
// thread.
#include <algorithm>
#include <set>
#include <thread>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>
#include <QTemporaryDir>

#include "Font/TrueTypeFont.h"
#include "LargePages.h"
#include "Render/QTRender.h"
#include "Render/RenderMeter.h"
#include "RenderControl.h"
#include "RenderTestSupport.h"
#include "TestSupport.h"

using ofd::Matrix33;
using ofd::QTRender;

namespace {

const unsigned kRed = 0xffff0000u;
const unsigned kBlue = 0xff0000ffu;

QImage finished(QTRender &painter)
{
    return painter.saveToImage(ofd::OFD_Size{});
}

QPainterPath square(double x, double y, double side)
{
    QPainterPath path;
    path.addRect(x, y, side, side);
    return path;
}

std::vector<unsigned char> encodedBytes(const QImage &image, const char *format = "PNG")
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return std::vector<unsigned char>(bytes.begin(), bytes.end());
}

// 2 x 2: red, green / blue, white.
QImage fourColours()
{
    QImage image(2, 2, QImage::Format_ARGB32);
    image.setPixel(0, 0, qRgb(255, 0, 0));
    image.setPixel(1, 0, qRgb(0, 255, 0));
    image.setPixel(0, 1, qRgb(0, 0, 255));
    image.setPixel(1, 1, qRgb(255, 255, 255));
    return image;
}

}  // namespace

TEST(QTRender, StartsAsATransparentImageOfTheRequestedSize)
{
    QTRender painter;
    painter.initialize(QSize(100, 50), false);
    const QImage image = finished(painter);
    ASSERT_EQ(image.size(), QSize(100, 50));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied) << "the form Qt blends into fastest";
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(image.pixel(x, y), 0u) << x << "," << y;
}

// A new page image is cleared a band of rows at a time, with a look at the abort before each: over memory a page
// was drawn in before, every pixel of it comes out transparent; once the render is aborted no band is cleared
// (an aborted render's image is never shown).
TEST(QTRender, ANewPageImageIsClearedInBandsThatHearTheAbort)
{
    const largepages::Keeping keeping;  // as an open document does: the memory is lent again
    const QSize size(1501, 1999);       // 12 MB: several bands and a shorter last one
    QPainterPath all;
    all.addRect(0, 0, size.width(), size.height());
    const uchar *inked = nullptr;
    const auto inkBlock = [&] {
        QTRender painter;
        painter.initialize(size, false);
        painter.fillPath(all, kRed, 0, 0);
        inked = finished(painter).constBits();
    };
    inkBlock();
    {
        ofd::RenderControl control;
        ofd::RenderMeter meter(control);
        QTRender painter;
        painter.setMeter(&meter);
        painter.initialize(size, false);
        const QImage image = finished(painter);
        ASSERT_EQ(image.constBits(), inked) << "the block is lent again";
        qint64 inkedPixels = 0;
        for (int y = 0; y < image.height(); ++y) {
            const auto *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
            inkedPixels += std::count_if(row, row + image.width(), [](QRgb pixel) { return pixel != 0; });
        }
        EXPECT_EQ(inkedPixels, 0);
    }
    inkBlock();
    ofd::RenderControl control;
    control.abort();
    ofd::RenderMeter meter(control);
    QTRender painter;
    painter.setMeter(&meter);
    painter.initialize(size, false);
    const QImage image = finished(painter);
    ASSERT_EQ(image.constBits(), inked);
    EXPECT_TRUE(meter.aborted());
    EXPECT_EQ(image.pixel(0, 0), qRgba(255, 0, 0, 255)) << "not even the first band is cleared";
}

// A page image of megabytes (held in large pages) starts transparent, keeps its pixels after its painter is
// gone, and gives its memory back with its last copy: render after render draws in the same block.
TEST(QTRender, LargePageImagesOutliveTheirPainterAndAreGivenBack)
{
    const largepages::Keeping keeping;  // as an open document does
    const auto render = [] {
        QTRender painter;
        painter.initialize(QSize(1200, 900), false);  // 4.3 MB
        painter.fillPath(square(10, 10, 20), kRed, 0, 0);
        return finished(painter);
    };
    const QImage first = render();
    ASSERT_EQ(first.size(), QSize(1200, 900));
    EXPECT_EQ(first.pixel(15, 15), qRgba(255, 0, 0, 255));
    EXPECT_EQ(first.pixel(1199, 899), 0u);
    QImage changed = first;
    changed.setPixel(0, 0, qRgba(0, 0, 255, 255));
    EXPECT_EQ(first.pixel(0, 0), 0u) << "a copy that changes takes pixels of its own";

    std::set<const uchar *> blocks;
    for (int i = 0; i < 20; ++i) {
        const QImage image = render();
        EXPECT_EQ(image.pixel(15, 15), qRgba(255, 0, 0, 255));
        EXPECT_EQ(image.pixel(16, 40), 0u) << "a block drawn in before starts transparent again";
        blocks.insert(image.constBits());
    }
    EXPECT_LE(blocks.size(), 2u);
}

TEST(QTRender, FillsAndStrokesUnderTheCurrentMatrix)
{
    QTRender painter;
    painter.initialize(QSize(100, 100), false);
    painter.setMatrix(Matrix33::move(Matrix33::scale(Matrix33::base(), 10, 10), 5, 5));
    painter.fillPath(square(1, 1, 3), 0, 0.4, 4);    // device 15..45, opaque black
    ofd::LineStyle line;
    line.width = 0.4;
    painter.drawPath(square(5, 5, 3), kBlue, line);  // device outline 55..85, 4 px wide
    painter.resetTransform();
    painter.fillPath(square(0, 0, 5), kRed, 0, 0);  // identity again: device 0..5

    const QImage image = finished(painter);
    EXPECT_EQ(image.pixel(30, 30), qRgba(0, 0, 0, 255));
    EXPECT_EQ(image.pixel(50, 30), 0u);
    EXPECT_EQ(QColor(image.pixel(55, 70)).blue(), 255);
    EXPECT_EQ(image.pixel(70, 70), 0u) << "a stroke does not fill";
    EXPECT_EQ(image.pixel(2, 2), qRgba(255, 0, 0, 255));
}

TEST(QTRender, GlyphOutlinesHonourTheirFlagsColoursAndAlpha)
{
    struct Case {
        const char *name;
        unsigned fill, stroke;
        int alpha;
        bool strokeFlag, fillFlag;
        QRgb inside, onEdge;
    };
    // The square covers device 10..30; the stroke is 4 px wide around its edge, so x = 31 is stroke only.
    const Case cases[] = {
        {"fill only", kRed, kBlue, 0, false, true, qRgba(255, 0, 0, 255), 0},
        {"fill and stroke", kRed, kBlue, 0, true, true, qRgba(255, 0, 0, 255), qRgba(0, 0, 255, 255)},
        {"invisible text", kRed, kBlue, 0, false, false, 0, 0},
        {"stroke only", kRed, kBlue, 0, true, false, 0, qRgba(0, 0, 255, 255)},
        {"default colours", 0, 0, 0, true, true, qRgba(0, 0, 0, 255), qRgba(0, 0, 0, 255)},
        {"stroke takes the fill colour and alpha", kRed, 0, 128, true, true, qRgba(255, 0, 0, 128),
         qRgba(255, 0, 0, 128)},
        {"alpha reaches a stroke colour too", kRed, kBlue, 128, true, false, 0, qRgba(0, 0, 255, 128)},
    };
    for (const Case &each : cases) {
        SCOPED_TRACE(each.name);
        QTRender painter;
        painter.initialize(QSize(50, 50), false);
        painter.drawText(square(1, 1, 2), QTransform::fromScale(10, 10), each.fill, each.stroke, 0.4, 4,
                         each.alpha, each.strokeFlag, each.fillFlag);
        // Colours read as they are, not multiplied by their alpha.
        const QImage image = finished(painter).convertToFormat(QImage::Format_ARGB32);
        EXPECT_EQ(image.pixel(20, 20), each.inside);
        const QRgb edge = image.pixel(31, 20);
        EXPECT_EQ(qAlpha(edge), qAlpha(each.onEdge));
        if (qAlpha(each.onEdge) != 0) {
            EXPECT_EQ(QColor(edge).rgb() & 0xffffff, each.onEdge & 0xffffff);
        }
    }
}

TEST(QTRender, AnEmptyOutlineDrawsNothing)
{
    QTRender painter;
    painter.initialize(QSize(10, 10), false);
    painter.drawText(QPainterPath(), QTransform(), kRed, kBlue, 1, 4, 0, true, true);
    EXPECT_EQ(finished(painter).pixel(0, 0), 0u);
}

TEST(QTRender, DecodesPicturesAndMakesPureWhiteTransparentOnRequest)
{
    QImage picture(3, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 255, 255));
    picture.setPixel(1, 0, qRgb(254, 255, 255));
    picture.setPixel(2, 0, qRgb(10, 20, 30));
    const std::vector<unsigned char> bytes = encodedBytes(picture);

    QTRender painter;
    const QImage kept = painter.imageFromData(bytes, false);
    ASSERT_EQ(kept.size(), QSize(3, 1));
    EXPECT_EQ(kept.pixel(0, 0), qRgb(255, 255, 255));

    const QImage cleared = painter.imageFromData(bytes, true);
    ASSERT_EQ(cleared.size(), QSize(3, 1));
    EXPECT_EQ(qAlpha(cleared.pixel(0, 0)), 0);
    EXPECT_EQ(cleared.pixel(1, 0), qRgb(254, 255, 255)) << "near white stays";
    EXPECT_EQ(cleared.pixel(2, 0), qRgb(10, 20, 30));
}

TEST(QTRender, PicturesFarLargerThanShownComeAtTheirShownSizeInEveryFormat)
{
    // A 2000 x 1600 photo, red on the left and blue on the right, shown 200 x 160 device pixels large. A JPEG
    // is decoded reduced; the formats whose decoders cannot reduce are decoded whole and reduced afterwards.
    QImage photo(2000, 1600, QImage::Format_RGB32);
    photo.fill(qRgb(220, 20, 20));
    for (int y = 0; y < photo.height(); ++y)
        std::fill_n(reinterpret_cast<QRgb *>(photo.scanLine(y)) + 1000, 1000, qRgb(20, 20, 220));
    for (const char *format : {"JPEG", "PNG", "BMP"}) {
        SCOPED_TRACE(format);
        const std::vector<unsigned char> bytes = encodedBytes(photo, format);
        ASSERT_FALSE(bytes.empty());

        QTRender painter;
        const QTransform shownSmall = QTransform::fromScale(200, 160);
        const QImage reduced = painter.imageFromData(bytes, false, &shownSmall);
        ASSERT_EQ(reduced.size(), QSize(200, 160));
        EXPECT_GT(qRed(reduced.pixel(50, 80)), 180);
        EXPECT_GT(qBlue(reduced.pixel(150, 80)), 180);
        const QImage cleared = painter.imageFromData(bytes, true, &shownSmall);
        ASSERT_EQ(cleared.size(), QSize(200, 160)) << "white made transparent on the reduced picture";

        // Shown at more than half its size, or with no placement, a picture is decoded whole.
        const QTransform shownLarge = QTransform::fromScale(1200, 960);
        EXPECT_EQ(painter.imageFromData(bytes, false, &shownLarge).size(), QSize(2000, 1600));
        EXPECT_EQ(painter.imageFromData(bytes, false).size(), QSize(2000, 1600));
    }
}

TEST(QTRender, FallsBackToJbig2AndGivesNullForUndecodableBytes)
{
    const QByteArray jbig2 = marvane::test::readZipEntry(marvane::test::corpusPath("ofd/jbig2_attachment.ofd"),
                                                         "Doc_0/image_100.jb2");
    ASSERT_FALSE(jbig2.isEmpty());
    QTRender painter;
    const QImage page = painter.imageFromData(std::vector<unsigned char>(jbig2.begin(), jbig2.end()), true);
    EXPECT_EQ(page.size(), QSize(100, 100));

    std::vector<unsigned char> random(256);
    for (std::size_t i = 0; i < random.size(); ++i)
        random[i] = static_cast<unsigned char>(i * 37 + 11);
    EXPECT_TRUE(painter.imageFromData(random, false).isNull());
    EXPECT_TRUE(painter.imageFromData({}, false).isNull());
}

TEST(QTRender, DrawsPicturesUnderAMatrixAtTheirOpacityAndClip)
{
    QTRender painter;
    painter.initialize(QSize(40, 40), false);
    // The 2 x 2 picture onto device (10, 10) .. (30, 30): each picture pixel becomes 10 x 10.
    const QTransform matrix = Matrix33::move(Matrix33::scale(Matrix33::base(), 10, 10), 10, 10);
    painter.drawImage(0, 0, matrix, 1.0f, fourColours());
    QImage image = finished(painter);
    EXPECT_EQ(image.pixel(14, 14), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(25, 14), qRgb(0, 255, 0));
    EXPECT_EQ(image.pixel(14, 25), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(5, 5), 0u);

    QTRender half;
    half.initialize(QSize(40, 40), false);
    half.drawImage(0, 0, matrix, 0.5f, fourColours());
    EXPECT_NEAR(qAlpha(finished(half).pixel(14, 14)), 128, 2);

    QTRender clipped;
    clipped.initialize(QSize(40, 40), false);
    clipped.drawImage(0, 0, matrix, QRect(0, 0, 1, 2), 1.0f, fourColours());  // the left column only
    image = finished(clipped);
    EXPECT_EQ(image.pixel(14, 25), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(25, 14), 0u);
}

TEST(QTRender, DrawsPictureBytesOnAWorkerThread)
{
    const std::vector<unsigned char> png = encodedBytes(fourColours());
    const std::vector<char> bytes(png.begin(), png.end());
    QImage image;
    std::thread worker([&] {
        QTRender painter;
        painter.initialize(QSize(20, 20), false);
        painter.drawImage(0, 0, QTransform::fromScale(10, 10), 1.0f, bytes);
        painter.drawImage(0, 0, QTransform::fromScale(10, 10), QRect(), 1.0f, std::vector<char>());
        image = finished(painter);
    });
    worker.join();
    // Near the outer corners, where smooth scaling has no neighbour to blend with.
    EXPECT_EQ(image.pixel(2, 2), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(17, 17), qRgb(255, 255, 255));
}

TEST(QTRender, SavesItsImageToAFile)
{
    QTemporaryDir dir;
    QTRender empty;
    EXPECT_FALSE(empty.saveToFile(dir.filePath("none.png").toStdString()));

    QTRender painter;
    painter.initialize(QSize(8, 8), false);
    painter.fillPath(square(0, 0, 4), kRed, 0, 0);
    const std::string path = dir.filePath("页面.png").toStdString();
    ASSERT_TRUE(painter.saveToFile(path));
    const QImage saved(QString::fromStdString(path));
    EXPECT_EQ(saved.pixel(1, 1), qRgb(255, 0, 0));
    EXPECT_EQ(qAlpha(saved.pixel(6, 6)), 0);
}

TEST(Matrix33, ComposesObjectStepsBeforeThePageMatrix)
{
    const QTransform scaledThenMoved = Matrix33::move(Matrix33::scale(Matrix33::base(), 2, 2), 5, 0);
    EXPECT_EQ(scaledThenMoved.map(QPointF(1, 1)), QPointF(7, 2));
    EXPECT_EQ(Matrix33::ctm(1, 2, 3, 4, 5, 6), Matrix33::create(1, 2, 3, 4, 5, 6));
    EXPECT_EQ(Matrix33::pointTransform(Matrix33::create(0, 1, -1, 0, 0, 0), 1, 0), QPointF(0, 1));

    QTransform quarterTurn;
    quarterTurn.rotate(90);
    const QPointF leftTop = Matrix33::leftTop(quarterTurn);
    EXPECT_NEAR(leftTop.x(), -1, 1e-9);
    EXPECT_NEAR(leftTop.y(), 0, 1e-9);
}

TEST(QTRender, ClipsLaterDrawingToADeviceOutlineUntilCleared)
{
    QTRender painter;
    painter.initialize(QSize(40, 40), false);
    painter.setMatrix(QTransform::fromScale(10, 10));  // the clip is in device pixels whatever the matrix
    painter.setClipPath(square(0, 0, 20));
    painter.fillPath(square(0, 0, 4), kRed, 0, 0);
    QImage image = finished(painter);
    EXPECT_EQ(image.pixel(10, 10), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(30, 30), 0u);

    painter.clearClip();
    painter.fillPath(square(0, 0, 4), kBlue, 0, 0);
    image = finished(painter);
    EXPECT_EQ(image.pixel(30, 30), qRgb(0, 0, 255));
}

TEST(QTRender, DrawingAfterACopyLeavesTheCopyAlone)
{
    QTRender painter;
    painter.initialize(QSize(10, 10), false);
    painter.fillPath(square(0, 0, 5), kRed, 0, 0);
    const QImage first = finished(painter);
    painter.fillPath(square(5, 5, 5), kBlue, 0, 0);
    const QImage second = finished(painter);
    EXPECT_EQ(first.pixel(7, 7), 0u);
    EXPECT_EQ(second.pixel(7, 7), qRgb(0, 0, 255));
    EXPECT_EQ(second.pixel(2, 2), qRgb(255, 0, 0));
}

TEST(QTRender, DrawsTheFirstGlyphOfATextInAGlyphFont)
{
    ofd::TrueTypeFont font(std::filesystem::path("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"));
    ASSERT_TRUE(font.isSucc()) << "fonts-dejavu-core is one of the build packages";
    font.getRawFont()->setPixelSize(20);
    QTRender painter;
    painter.initialize(QSize(60, 30), false);
    // "I" then "W": only the I is drawn, a bar about 3 px wide left of x = 10.
    painter.drawText("IW", QTransform::fromTranslate(5, 25), &font, kRed, 0, 0.1, 4, 0, false, true);
    painter.drawText("", QTransform(), &font, kRed, 0, 0.1, 4, 0, false, true);
    painter.drawText("I", QTransform(), nullptr, kRed, 0, 0.1, 4, 0, false, true);
    const QImage image = finished(painter);
    const int ink = marvane::test::inkedPixels(image);
    EXPECT_GT(ink, 20);
    EXPECT_LT(ink, 100) << "one narrow glyph, not two";
    EXPECT_EQ(qAlpha(image.pixel(30, 15)), 0);
}

TEST(QTRender, RefusesPageImagesBeyondTheLargest)
{
    for (QSize size : {QSize(QTRender::kMaxImageSide + 1, 1), QSize(20000, 20000), QSize(-1, 5)}) {
        QTRender painter;
        painter.initialize(size, false);
        painter.fillPath(square(0, 0, 4), kRed, 0, 0);
        EXPECT_TRUE(finished(painter).isNull()) << size.width() << "x" << size.height();
    }
}

namespace {

// A clip that is no rectangle: a triangle across the image.
QPainterPath triangleClip()
{
    QPainterPath clip;
    clip.moveTo(3, 2);
    clip.lineTo(77, 10);
    clip.lineTo(20, 58);
    clip.closeSubpath();
    return clip;
}

// One drawing step of a sequence: a glyph outline (antialiased), a solid fill (not), a line (antialiased), a
// picture scaled smoothly, a clip set or cleared.
enum class Step { Glyph, Fill, Line, Picture, Clip, Unclip };

// A picture of 8 x 8 pixels of colours across it and down it, half transparent in its left half.
QImage stepPicture()
{
    QImage picture(8, 8, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            picture.setPixel(x, y, qPremultiply(qRgba(32 * x, 255 - 32 * y, 128, x < 4 ? 128 : 255)));
    return picture;
}

// A line 1.5 pixels wide (Qt strokes a thinner one by a rasteriser of its own, a pixel wide).
ofd::LineStyle stepLine()
{
    ofd::LineStyle style;
    style.width = 1.5;
    return style;
}

// The picture's 8 pixels shown 6.4 pixels wide.
const QTransform kPictureScale = QTransform::fromScale(0.8, 0.8);

// The steps drawn through the painter back end, and what rasterising the clip cost them: the times it was
// rasterised whole, and its work.
struct Stepped {
    QImage image;
    int wholeBuilds = 0;
    double clipWork = 0;
};

Stepped drawnSteps(const std::vector<Step> &steps)
{
    QTRender painter;
    painter.initialize(QSize(80, 60), false);
    const QImage picture = stepPicture();
    int i = 0;
    for (Step step : steps) {
        const QTransform at = QTransform::fromTranslate(i % 9 * 8.3, i / 9 % 7 * 8.1);
        ++i;
        switch (step) {
        case Step::Glyph:
            painter.drawText(square(0.5, 0.5, 5.3), at, kRed, 0, 0.3, 4, 0, false, true);
            break;
        case Step::Fill:
            painter.setMatrix(at);
            painter.fillPath(square(1.5, 1.5, 4.6), kBlue, 0, 4);
            painter.resetTransform();
            break;
        case Step::Line:
            painter.setMatrix(at);
            painter.drawPath(square(0.2, 0.7, 6.1), kBlue, stepLine());
            painter.resetTransform();
            break;
        case Step::Picture:
            painter.drawImage(0, 0, kPictureScale * at, 1.0f, picture);
            break;
        case Step::Clip:
            painter.setClipPath(triangleClip());
            break;
        case Step::Unclip:
            painter.clearClip();
            break;
        }
    }
    return {finished(painter), painter.clipBuilds(), painter.clipWork()};
}

// The same steps each drawn by one QPainter call into a layer of their own, kept where the clip, filled with
// antialiasing, covers, and laid over the image: a clip with one antialiased edge for every drawing under it.
QImage eachStepOnItsOwn(const std::vector<Step> &steps)
{
    QImage image(80, 60, QTRender::kPageFormat);
    image.fill(Qt::transparent);
    QImage clip(image.size(), QTRender::kPageFormat);
    clip.fill(Qt::transparent);
    {
        QPainter p(&clip);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.fillPath(triangleClip(), Qt::black);
    }
    const QImage picture = stepPicture();
    bool clipped = false;
    int i = 0;
    for (Step step : steps) {
        const QTransform at = QTransform::fromTranslate(i % 9 * 8.3, i / 9 % 7 * 8.1);
        ++i;
        if (step == Step::Clip || step == Step::Unclip) {
            clipped = step == Step::Clip;
            continue;
        }
        QImage layer(image.size(), QTRender::kPageFormat);
        layer.fill(Qt::transparent);
        QPainter p(&layer);
        p.setTransform(at);
        switch (step) {
        case Step::Glyph:
            p.setRenderHint(QPainter::Antialiasing, true);
            p.fillPath(square(0.5, 0.5, 5.3), QColor::fromRgb(kRed));
            break;
        case Step::Fill:
            // Under a clip given no antialiasing of its own a fill keeps its own: none.
            p.fillPath(square(1.5, 1.5, 4.6), QColor::fromRgb(kBlue));
            break;
        case Step::Line: {
            p.setRenderHint(QPainter::Antialiasing, true);
            QPen pen = stepLine().pen(QColor::fromRgb(kBlue), ofd::DashSpan());
            pen.setMiterLimit(
                QTRender::boundedMiterLimit(stepLine().miterLimit, pen.widthF(), at, QRectF(0, 0, 80, 60)));
            p.strokePath(square(0.2, 0.7, 6.1), pen);
            break;
        }
        case Step::Picture:
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.setTransform(kPictureScale * at);
            p.drawImage(0, 0, picture);
            break;
        default:
            break;
        }
        p.resetTransform();
        if (clipped) {
            p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
            p.drawImage(0, 0, clip);
        }
        p.end();
        QPainter onto(&image);
        onto.drawImage(0, 0, layer);
    }
    return image;
}

}  // namespace

// The largest difference of any channel between two images' pixels.
int mostChannelApart(const QImage &a, const QImage &b)
{
    int most = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            for (int shift : {0, 8, 16, 24})
                most = std::max(most, std::abs(int((a.pixel(x, y) >> shift) & 0xff) -
                                               int((b.pixel(x, y) >> shift) & 0xff)));
    return most;
}

// A clip that is not a rectangle is rasterised once for its clip state, however many drawings of any kind lie
// under it, and set again (as the outer clip is after an object with its own) it is not rasterised again: its
// work, however many drawings, stays within twice that of rasterising it whole once. Fills, lines, glyphs and
// pictures are all laid through the one coverage: the pixels are those of each step drawn on its own by QPainter
// and kept where the clip covers, within antialiasing.
TEST(QTRender, AClipIsRasterisedOnceForEveryDrawingUnderIt)
{
    using S = Step;
    auto many = [](std::vector<S> steps, const std::vector<S> &repeated, int times) {
        for (int i = 0; i < times; ++i)
            steps.insert(steps.end(), repeated.begin(), repeated.end());
        return steps;
    };
    // One fill over the whole image builds the clip whole at once.
    QTRender once;
    once.initialize(QSize(80, 60), false);
    once.setClipPath(triangleClip());
    once.fillPath(square(0, 0, 80), kBlue, 0, 4);
    ASSERT_EQ(once.clipBuilds(), 1);
    const double wholeWork = once.clipWork();
    ASSERT_GT(wholeWork, 0);

    const struct {
        const char *name;
        std::vector<Step> steps;
    } cases[] = {
        {"a thousand glyphs under one clip", many({S::Clip}, {S::Glyph}, 1000)},
        {"fills, lines, glyphs and pictures", many({S::Clip}, {S::Fill, S::Line, S::Glyph, S::Picture}, 250)},
        {"the clip set again between drawings", many({}, {S::Clip, S::Glyph, S::Picture, S::Fill}, 300)},
        {"fills under a clip", {S::Clip, S::Fill, S::Fill, S::Fill}},
        {"glyphs, then fills, then glyphs", {S::Clip, S::Glyph, S::Glyph, S::Fill, S::Fill, S::Glyph}},
        {"lines, glyphs and pictures", {S::Clip, S::Line, S::Glyph, S::Picture, S::Line, S::Glyph, S::Picture}},
        {"a clip replaced before anything is drawn", {S::Clip, S::Clip, S::Clip, S::Glyph}},
        {"a cleared clip", {S::Clip, S::Glyph, S::Unclip, S::Fill, S::Picture, S::Glyph, S::Fill}},
        {"drawing before any clip", {S::Fill, S::Glyph, S::Picture, S::Fill, S::Clip, S::Fill, S::Line, S::Glyph}},
    };
    for (const auto &c : cases) {
        const Stepped drawn = drawnSteps(c.steps);
        EXPECT_LE(drawn.wholeBuilds, 1) << c.name;
        EXPECT_LE(drawn.clipWork, 2 * wholeWork) << c.name;
        EXPECT_LE(mostChannelApart(drawn.image, eachStepOnItsOwn(c.steps)), 64) << c.name;
    }
}

// A clip set before a pause (a copy of the image) still holds after it.
TEST(QTRender, AClipWaitingToBeAppliedHoldsOverACopy)
{
    QTRender painter;
    painter.initialize(QSize(80, 60), false);
    painter.setClipPath(triangleClip());
    const QImage blank = finished(painter);
    painter.fillPath(square(0, 0, 80), kBlue, 0, 4);
    const QImage filled = finished(painter);
    EXPECT_EQ(blank.pixel(70, 50), 0u);
    EXPECT_EQ(filled.pixel(70, 50), 0u) << "outside the clip";
    EXPECT_EQ(filled.pixel(20, 20), kBlue) << "inside the clip";
}

// A glyph's price is worked out once for each outline and size within the page image, wherever the glyph lies
// (outlines with the same elements are one), and charged every time it is drawn; a glyph the page's edge cuts
// is priced where it lies.
TEST(QTRender, AGlyphIsPricedOncePerOutlineAndSize)
{
    QTRender painter;
    painter.initialize(QSize(400, 400), false);
    ofd::RenderControl control;
    ofd::RenderMeter meter(control, ofd::RenderMeter::Units(1) << 40);
    painter.setMeter(&meter);
    // A zig-zag of 200 teeth in one unit square: dear enough to be priced above nothing.
    QPainterPath outline;
    for (int i = 0; i <= 200; ++i)
        outline.lineTo(i / 200.0, i % 2);
    outline.closeSubpath();
    const QTransform size = QTransform::fromScale(60, 60);
    const auto draw = [&](const QPainterPath &glyph, const QTransform &matrix) {
        painter.drawText(glyph, matrix, kRed, 0, 0, 4, 0, false, true);
    };

    draw(outline, size * QTransform::fromTranslate(10, 10));
    const ofd::RenderMeter::Units one = meter.spent();
    ASSERT_GT(one, 0);
    for (int i = 1; i < 50; ++i)
        draw(outline, size * QTransform::fromTranslate(10 + i % 7 * 50, 10 + i / 7 * 45));
    EXPECT_EQ(painter.glyphPricings(), 1);
    EXPECT_EQ(meter.spent(), 50 * one);

    draw(outline, QTransform::fromScale(30, 30));
    EXPECT_EQ(painter.glyphPricings(), 2) << "another size";
    QPainterPath sameElements;
    sameElements.addPath(outline);
    draw(sameElements, size * QTransform::fromTranslate(200, 300));
    EXPECT_EQ(painter.glyphPricings(), 2) << "an outline of the same elements";

    const ofd::RenderMeter::Units beforeEdge = meter.spent();
    draw(outline, size * QTransform::fromTranslate(370, 10));
    draw(outline, size * QTransform::fromTranslate(370, 10));
    EXPECT_EQ(painter.glyphPricings(), 4) << "cut by the page's edge";
    EXPECT_LT(meter.spent() - beforeEdge, 2 * one) << "only what shows is priced";
}

// Qt weighs a turned picture's pixels more precisely, at about twice the cost, where a step along a device row moves
// less than an eighth of a picture pixel along the picture's rows: a picture turned 17 degrees magnified 8 times and
// not 7.5, turned 45 degrees 6 times and not 5.5, turned near upright 3 times, turned 170 degrees 12 times and not
// 6 (ofd_painter_prices_bench). A picture only scaled is drawn alike at every magnification. Priced over the same
// device area.
TEST(QTRender, ATurnedPictureMagnifiedSoThatQtWeighsItFinelyIsPricedDearer)
{
    const QSize picture(400, 400);
    const QRectF shown(0, 0, 1000, 1000);
    auto nanosPerPixel = [&](double degrees, double magnification) {
        const QTransform placement = QTransform().rotate(degrees).scale(magnification, magnification);
        return QTRender::pictureTime(placement, picture, shown, 1).antialiased * 1000 /
               (shown.width() * shown.height());
    };
    const struct {
        double degrees, magnification;
        bool fine;
    } cases[] = {
        {17, 7.5, false}, {17, 8, true},   {45, 5.5, false}, {45, 6, true},
        {80, 3, true},    {170, 6, false}, {170, 12, true},  {-17, 6, false},
    };
    for (const auto &c : cases) {
        const double nanos = nanosPerPixel(c.degrees, c.magnification);
        if (c.fine)
            EXPECT_GE(nanos, QTRender::kNanosPerFinelyTurnedPixel) << c.degrees << " degrees x" << c.magnification;
        else
            EXPECT_LT(nanos, QTRender::kNanosPerFinelyTurnedPixel) << c.degrees << " degrees x" << c.magnification;
        EXPECT_GE(nanos, QTRender::kNanosPerTurnedPixel) << c.degrees << " degrees x" << c.magnification;
    }
    for (const double magnification : {3.0, 8.0, 20.0})
        EXPECT_LT(nanosPerPixel(0, magnification), QTRender::kNanosPerTurnedPixel) << "scaled x" << magnification;
}

// A clip's coverage read over a drawing's own area, band by band, is the coverage it keeps whole, byte for byte;
// a payer that says stop leaves nothing to read.
TEST(ClipCoverage, ReadOverADrawingsAreaOrKeptWholeItIsTheSame)
{
    QPainterPath clip;
    clip.addEllipse(QPointF(61.3, 40.7), 50.2, 30.9);
    clip.addEllipse(QPointF(70.1, 45.2), 20.4, 25.3);
    clip.setFillRule(Qt::OddEvenFill);
    const QRect image(0, 0, 120, 90);
    const ofd::CoverageRaster::Pay goOn = [](double) { return true; };
    ofd::ClipCoverage whole(clip, true, image), parts(clip, true, image);
    ASSERT_TRUE(whole.begin(whole.area(), goOn));
    EXPECT_EQ(whole.wholeBuilds(), 1);
    const QRect drawing(30, 12, 17, 58);  // two bands of rows, within the clip's rows
    ASSERT_TRUE(parts.begin(drawing, goOn));
    EXPECT_EQ(parts.wholeBuilds(), 0);
    EXPECT_EQ(parts.partBuilds(), 1);
    int covered = 0;
    for (int y = drawing.top(); y <= drawing.bottom(); ++y) {
        const uchar *part = parts.row(y);
        const uchar *kept = whole.row(y) + (drawing.left() - whole.area().left());
        ASSERT_TRUE(part) << y;
        for (int x = 0; x < drawing.width(); ++x) {
            EXPECT_NEAR(part[x], kept[x], 1) << x + drawing.left() << ", " << y;
            covered += part[x] == 255;
        }
    }
    EXPECT_GT(covered, 100);
    parts.end();
    whole.end();

    ofd::ClipCoverage refused(clip, true, image);
    EXPECT_FALSE(refused.begin(refused.area(), [](double) { return false; }));
    EXPECT_EQ(refused.bytes(), 0u);
    EXPECT_EQ(refused.row(40), nullptr);
}
