// Seal pictures drawn over rendered pages: the real sealed documents (a plain seal, two seals, riding seals
// cut into one slice per page) and packages made here with seal pictures of known content. Rendered pages
// are also written to seal_output/ beside the test binary for a person to look at.
#include <functional>
#include <memory>
#include <optional>

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "Document/Document.h"
#include "Document/Page.h"
#include "Engine/OFDFileHandler.h"
#include "EngineFixtures.h"
#include "LogLines.h"
#include "Render/QTRender.h"
#include "Render/RenderMeter.h"
#include "Render/PictureUtil.h"
#include "Render/PagePictures.h"
#include "Render/Render.h"
#include "RenderControl.h"
#include "SealTestSupport.h"
#include "Signatures/StampAnnotEntity.h"
#include "TestSupport.h"

namespace {

using sealtest::Bytes;
using marvane::test::ZipEntries;

const double kDotsPerMm = 96 / 25.4;

bool isSealRed(QRgb pixel)
{
    return qAlpha(pixel) > 128 && qRed(pixel) > 150 && qGreen(pixel) < 110 && qBlue(pixel) < 110;
}

// Pixels for which the test holds inside a rectangle of page millimetres (device = mm * dots per mm).
int countPixels(const QImage &image, const QRectF &millimetres, const std::function<bool(QRgb)> &test)
{
    const QRect area = QRectF(millimetres.x() * kDotsPerMm, millimetres.y() * kDotsPerMm,
                              millimetres.width() * kDotsPerMm, millimetres.height() * kDotsPerMm)
                           .toAlignedRect()
                           .intersected(image.rect());
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(image.pixel(x, y)) ? 1 : 0;
    }
    return count;
}

int redPixels(const QImage &image, const QRectF &millimetres)
{
    return countPixels(image, millimetres, isSealRed);
}

QDir outputFolder()
{
    QDir folder(QCoreApplication::applicationDirPath() + "/seal_output");
    folder.mkpath(".");
    return folder;
}

// Page `index` of an open handler at 96 dpi (A4: 794 x 1123), optionally turned by quarter turns.
QImage renderPage(ofd::OFDFileHandler &handler, int index, int quarterTurns = 0)
{
    ofd::IPage *page = handler.getCurrDoc() ? handler.getCurrDoc()->findPageByNo(index) : nullptr;
    if (page == nullptr)
        return QImage();
    const QSize millimetres = page->getPageSize();
    QSize size(qRound(millimetres.width() * kDotsPerMm), qRound(millimetres.height() * kDotsPerMm));
    if (quarterTurns % 2 == 1)
        size.transpose();
    RenderOptions options;
    options.rotation = quarterTurns;
    return page->render(size, options);
}

std::vector<QImage> renderCorpusPages(const char *name)
{
    ofd::OFDFileHandler handler;
    std::vector<QImage> images;
    if (!handler.openFile(marvane::test::corpusPath(QString("ofd/") + name + ".ofd").toStdString())) {
        ADD_FAILURE() << name << " does not open";
        return images;
    }
    for (int index = 0; index < handler.getCurrDoc()->getPageCount(); ++index) {
        images.push_back(renderPage(handler, index));
        images.back().save(outputFolder().filePath(QString("%1_page%2.png").arg(name).arg(index)));
    }
    return images;
}

TEST(SealAppearance, SealOfTheRealDocumentFillsItsBoundary)
{
    const std::vector<QImage> pages = renderCorpusPages("seal_v4");
    ASSERT_EQ(pages.size(), 1u);
    const QRectF boundary(50, 50, 40, 40);
    const int inside = redPixels(pages[0], boundary);
    EXPECT_GT(inside, 0.1 * 40 * 40 * kDotsPerMm * kDotsPerMm) << "the seal's red covers part of its Boundary";
    // The picture is stretched to the Boundary: red reaches close to each of its edges and nothing beyond.
    EXPECT_GT(redPixels(pages[0], QRectF(50, 50, 4, 40)), 0);
    EXPECT_GT(redPixels(pages[0], QRectF(86, 50, 4, 40)), 0);
    EXPECT_EQ(redPixels(pages[0], QRectF(0, 0, 210, 48)), 0);
    EXPECT_EQ(redPixels(pages[0], QRectF(0, 92, 210, 205)), 0);
    EXPECT_EQ(redPixels(pages[0], QRectF(92, 0, 118, 297)), 0);
}

TEST(SealAppearance, RidingSealShowsOneSliceOnEachPage)
{
    // Six pages; every stamp's Boundary is 40 mm wide and sticks out of the page's right edge, its Clip picks
    // the 6.667 mm slice that lies on the page, from x = 203.333 to the edge at 210.
    const std::vector<QImage> pages = renderCorpusPages("riding_seal");
    ASSERT_EQ(pages.size(), 6u);
    for (size_t index = 0; index < pages.size(); ++index) {
        EXPECT_GT(redPixels(pages[index], QRectF(203.6, 40, 6.4, 40)), 30) << "page " << index;
        // Without the Clip, the later pages would show the rest of the seal left of the slice.
        EXPECT_EQ(redPixels(pages[index], QRectF(150, 30, 53, 60)), 0) << "page " << index;
        EXPECT_EQ(redPixels(pages[index], QRectF(150, 0, 60, 38)), 0) << "page " << index;
        EXPECT_EQ(redPixels(pages[index], QRectF(150, 82, 60, 215)), 0) << "page " << index;
    }
}

TEST(SealAppearance, TwoSealsOnTheirPages)
{
    // A seal at (50, 50) on the first page and a riding seal over the right edges of all five pages, its
    // slice 8 mm wide. The pages' own red boxes start at x = 70.
    const std::vector<QImage> pages = renderCorpusPages("two_seals");
    ASSERT_EQ(pages.size(), 5u);
    EXPECT_GT(redPixels(pages[0], QRectF(50, 50, 40, 40)), 1000);
    for (size_t index = 0; index < pages.size(); ++index) {
        EXPECT_GT(redPixels(pages[index], QRectF(202.3, 128.5, 7.7, 40)), 30) << "page " << index;
        EXPECT_EQ(redPixels(pages[index], QRectF(150, 120, 51.7, 60)), 0) << "page " << index;
        if (index > 0)
            EXPECT_EQ(redPixels(pages[index], QRectF(50, 50, 19, 40)), 0) << "page " << index;
        else
            EXPECT_GT(redPixels(pages[index], QRectF(50, 50, 19, 40)), 500);
    }
}

TEST(SealAppearance, VersionOneSealAndASealOverAnnotations)
{
    // A version 1 seal on the second page (the first page's red heading lies in the same place), and a
    // version 4 seal in a 30 x 20 Boundary.
    const std::vector<QImage> first = renderCorpusPages("seal_v1_outlines");
    ASSERT_EQ(first.size(), 2u);
    EXPECT_GT(redPixels(first[1], QRectF(122.94, 37, 33, 33)), 1000);
    const std::vector<QImage> second = renderCorpusPages("seal_v4_annots_attachments");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_GT(redPixels(second[0], QRectF(90, 8, 30, 20)), 300);
}

TEST(SealAppearance, SealLookupReadsEverySignedValue)
{
    ofd::OFDFileHandler handler;
    ASSERT_TRUE(handler.openFile(marvane::test::corpusPath("ofd/two_seals.ofd").toStdString()));
    const auto entities = handler.getStampAnnots();
    ASSERT_EQ(entities.size(), 2u);
    EXPECT_EQ(entities[0]->getStampAnnots().size(), 5u);
    EXPECT_EQ(entities[1]->getStampAnnots().size(), 1u);
    for (const auto &entity : entities) {
        EXPECT_FALSE(entity->getImageByte().empty());
        EXPECT_FALSE(entity->getImgType().empty());
    }

    ofd::OFDFileHandler unsigned_;
    ASSERT_TRUE(unsigned_.openFile(marvane::test::corpusPath("ofd/helloworld.ofd").toStdString()));
    EXPECT_TRUE(unsigned_.getStampAnnots().empty());
}

// ---- Packages made here: one A4 page with a green square at (20, 20, 60, 60) mm, sealed by a picture
// of known content.

// 100 x 100 pixels: white, with a red left half of the inner square (25..75 on both axes).
std::string redHalfSquarePng()
{
    QImage image(100, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.fillRect(25, 25, 25, 50, QColor(220, 0, 0));
    painter.fillRect(50, 25, 25, 50, QColor(0, 0, 220));
    return marvane::test::pngBytes(image);
}

// The signed value of a seal whose picture has the type and bytes given.
std::string signedValueWithPicture(const std::string &type, const std::string &picture)
{
    const Bytes value = sealtest::signedValueWithPicture(type, picture);
    return std::string(value.begin(), value.end());
}

// One page with a green square, sealed by a picture of that type and bytes at the stamps given.
ZipEntries sealedPackage(const std::string &type, const std::string &picture, const std::string &stamps,
                         const std::string &squareColour = "0 160 0")
{
    const std::string ns = "xmlns:ofd=\"http://www.ofdspec.org/2016\"";
    ZipEntries entries;
    entries["OFD.xml"] = marvane::test::ofdRoot({"Doc_0/Document.xml"}, {"Doc_0/Signs/Signatures.xml"});
    entries["Doc_0/Document.xml"] = marvane::test::documentRoot(
        "<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>", {"Pages/Page_0/Content.xml"});
    entries["Doc_0/Pages/Page_0/Content.xml"] = marvane::test::layerPage(
        "<ofd:PathObject ID=\"10\" Boundary=\"20 20 60 60\" Fill=\"true\" Stroke=\"false\"><ofd:FillColor Value=\"" +
        squareColour + "\"/><ofd:AbbreviatedData>M 0 0 L 60 0 L 60 60 L 0 60 C</ofd:AbbreviatedData></ofd:PathObject>");
    entries["Doc_0/Signs/Signatures.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Signatures " + ns +
        "><ofd:MaxSignId>1</ofd:MaxSignId><ofd:Signature ID=\"1\" Type=\"Seal\" "
        "BaseLoc=\"/Doc_0/Signs/Sign_0/Signature.xml\"/></ofd:Signatures>";
    entries["Doc_0/Signs/Sign_0/Signature.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Signature " + ns +
        "><ofd:SignedInfo><ofd:Provider ProviderName=\"Marvane\"/>"
        "<ofd:SignatureMethod>1.2.156.10197.1.501</ofd:SignatureMethod>" + stamps +
        "</ofd:SignedInfo><ofd:SignedValue>/Doc_0/Signs/Sign_0/SignedValue.dat</ofd:SignedValue></ofd:Signature>";
    entries["Doc_0/Signs/Sign_0/SignedValue.dat"] = signedValueWithPicture(type, picture);
    return entries;
}

std::string stampOnPage1(const std::string &boundary, const std::string &clip = "")
{
    return "<ofd:StampAnnot ID=\"2\" PageRef=\"1\" Boundary=\"" + boundary + "\"" +
           (clip.empty() ? "" : " Clip=\"" + clip + "\"") + "/>";
}

QImage renderFixture(const ZipEntries &entries, const char *name, int quarterTurns = 0)
{
    const auto handler = marvane::test::openEntries(entries);
    QImage image = renderPage(*handler, 0, quarterTurns);
    image.save(outputFolder().filePath(QString(name) + ".png"));
    return image;
}

bool isGreen(QRgb pixel)
{
    return qAlpha(pixel) > 200 && qGreen(pixel) > 120 && qRed(pixel) < 60 && qBlue(pixel) < 60;
}
bool isBlue(QRgb pixel)
{
    return qAlpha(pixel) > 200 && qBlue(pixel) > 150 && qRed(pixel) < 60 && qGreen(pixel) < 60;
}
bool isRed(QRgb pixel)
{
    return qAlpha(pixel) > 200 && qRed(pixel) > 150 && qGreen(pixel) < 60 && qBlue(pixel) < 60;
}
bool isTransparent(QRgb pixel)
{
    return qAlpha(pixel) == 0;
}

double fractionOf(const QImage &image, const QRectF &millimetres, bool (*test)(QRgb))
{
    const QRectF device(millimetres.topLeft() * kDotsPerMm, millimetres.size() * kDotsPerMm);
    const double total = device.toAlignedRect().intersected(image.rect()).width() *
                         double(device.toAlignedRect().intersected(image.rect()).height());
    return total > 0 ? countPixels(image, millimetres, test) / total : 0;
}

TEST(SealAppearance, RasterSealIsStretchedAndItsWhiteShowsThePage)
{
    // Boundary (40, 40, 80, 40): the picture is stretched twice as wide as high. Its inner square covers
    // x 60..80 in red and 80..100 in blue, y 50..70; its white shows the green square or the empty page.
    marvane::test::newLogLines();
    const QImage page = renderFixture(sealedPackage("PNG", redHalfSquarePng(), stampOnPage1("40 40 80 40")),
                                      "fixture_raster");
    EXPECT_GT(fractionOf(page, QRectF(61, 51, 18, 18), isRed), 0.95);
    EXPECT_GT(fractionOf(page, QRectF(81, 51, 18, 18), isBlue), 0.95);
    EXPECT_GT(fractionOf(page, QRectF(42, 42, 16, 6), isGreen), 0.95);   // white over the square
    EXPECT_GT(fractionOf(page, QRectF(102, 42, 16, 36), isTransparent), 0.95);  // white over nothing
    const std::string log = marvane::test::newLogLines();
    EXPECT_NE(log.find("Rendering  By Image format"), std::string::npos);
    EXPECT_EQ(log.find("clip stamps"), std::string::npos);
}

TEST(SealAppearance, ClipCutsThePictureToItsPart)
{
    struct Case {
        const char *clip;
        double redFraction;   // of x 61..79
        double blueFraction;  // of x 81..99
    } cases[] = {
        {"0 0 0 0", 0.95, 0.95},   // no clip: the whole picture
        {"0 0 40 40", 0.95, 0.0},  // the left half of the Boundary
        {"40 0 40 40", 0.0, 0.95}, // the right half
        {"20 0 40 40", 0.95, 0.95},
        {"0 0 80 5", 0.0, 0.0},    // a strip above the inner square
    };
    for (const Case &c : cases) {
        marvane::test::newLogLines();
        const QImage page = renderFixture(sealedPackage("PNG", redHalfSquarePng(), stampOnPage1("40 40 80 40", c.clip)),
                                          "fixture_clip");
        if (c.redFraction > 0)
            EXPECT_GT(fractionOf(page, QRectF(61, 51, 18, 18), isRed), c.redFraction) << c.clip;
        else
            EXPECT_EQ(fractionOf(page, QRectF(61, 51, 18, 18), isRed), 0) << c.clip;
        if (c.blueFraction > 0)
            EXPECT_GT(fractionOf(page, QRectF(81, 51, 18, 18), isBlue), c.blueFraction) << c.clip;
        else
            EXPECT_EQ(fractionOf(page, QRectF(81, 51, 18, 18), isBlue), 0) << c.clip;
        EXPECT_EQ(marvane::test::newLogLines().find("clip stamps") != std::string::npos,
                  std::string(c.clip) != "0 0 0 0") << c.clip;
    }
}

TEST(SealAppearance, SealTurnsWithThePage)
{
    // One quarter turn puts the page's top edge on the left: the page point (x, y) lands at (y, 210 - x) of
    // the turned image, the seal with it. The red half (x 60..80, y 50..70) goes to x 50..70, y 130..150,
    // the blue one (x 80..100) to y 110..130.
    const QImage page = renderFixture(sealedPackage("PNG", redHalfSquarePng(), stampOnPage1("40 40 80 40")),
                                      "fixture_turned", 1);
    ASSERT_EQ(page.width(), qRound(297 * kDotsPerMm));
    EXPECT_GT(fractionOf(page, QRectF(51, 131, 18, 18), isRed), 0.95);
    EXPECT_GT(fractionOf(page, QRectF(51, 111, 18, 18), isBlue), 0.95);
}

TEST(SealAppearance, SealPackageIsRenderedWithoutItsOwnSeals)
{
    // The seal picture is itself a sealed package (its type written in capitals): its page shows a blue
    // square, and its own seal, a red picture, must not appear inside the outer seal.
    const std::string innerPicture = redHalfSquarePng();
    const ZipEntries inner = sealedPackage("PNG", innerPicture, stampOnPage1("0 0 210 297"), "0 0 220");
    marvane::test::newLogLines();
    const QImage page = renderFixture(sealedPackage("OFD", marvane::test::buildZip(inner), stampOnPage1("100 100 105 148.5")),
                                      "fixture_nested");
    // The inner page at half size: its blue square at (20, 20, 60, 60) lands at (110, 110, 30, 30).
    EXPECT_GT(fractionOf(page, QRectF(111, 111, 28, 28), isBlue), 0.95);
    EXPECT_EQ(fractionOf(page, QRectF(100, 100, 105, 148.5), isRed), 0);
    EXPECT_NE(marvane::test::newLogLines().find("Rendering  By OFD format"), std::string::npos);

    // The inner package on its own does draw its seal.
    const QImage alone = renderFixture(inner, "fixture_nested_alone");
    EXPECT_GT(fractionOf(alone, QRectF(0, 0, 210, 297), isRed), 0.01);
}

TEST(SealAppearance, DamagedSealPicturesLeaveThePageAlone)
{
    const std::string notAPackage = "PK\x03\x04 this is not a zip";
    for (const auto &[type, picture] : {std::pair<std::string, std::string>{"ofd", notAPackage},
                                        {"PNG", "\x89PNG\r\n\x1a\n truncated"},
                                        {"PNG", ""}}) {
        const QImage page = renderFixture(sealedPackage(type, picture, stampOnPage1("40 40 80 40")), "fixture_damaged");
        ASSERT_FALSE(page.isNull()) << type;
        EXPECT_GT(fractionOf(page, QRectF(21, 21, 58, 58), isGreen), 0.99) << type;
        EXPECT_GT(fractionOf(page, QRectF(81, 41, 38, 38), isTransparent), 0.99) << type;
    }
}

// A Signatures.xml naming one signature many times draws its stamp as often, each stamp charged its placing and
// area and the picture decoded once: 3,000 repeats end within the page's budget, drawn whole.
TEST(SealAppearance, OneSignatureNamedManyTimesIsDrawnWithinTheBudget)
{
    for (const int repeats : {200, 3000}) {
        ZipEntries entries = sealedPackage("PNG", redHalfSquarePng(), stampOnPage1("40 40 80 40"));
        std::string signatures = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Signatures "
                                 "xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:MaxSignId>" +
                                 std::to_string(repeats) + "</ofd:MaxSignId>";
        for (int id = 1; id <= repeats; ++id)
            signatures += "<ofd:Signature ID=\"" + std::to_string(id) +
                          "\" Type=\"Seal\" BaseLoc=\"/Doc_0/Signs/Sign_0/Signature.xml\"/>";
        entries["Doc_0/Signs/Signatures.xml"] = signatures + "</ofd:Signatures>";
        const auto handler = marvane::test::openEntries(entries);
        ofd::Page *page = handler->currentDocument()->getPages().front().get();
        ofd::RenderControl control;
        ofd::RenderMeter meter(control);
        const QImage image = ofd::Render::renderPageImage(page, QSize(794, 1123), RenderOptions(), meter);
        EXPECT_FALSE(control.isIncomplete()) << repeats;
        EXPECT_GT(fractionOf(image, QRectF(61, 51, 18, 18), isRed), 0.95) << repeats;
        // A stamp of 80 x 40 mm covers about 45,700 pixels, which Qt paints at the price of a picture only scaled,
        // reading at most as many of the picture's, and its placing; the picture's decoding (40 units) is charged
        // once.
        const ofd::RenderMeter::Units perStamp =
            ofd::RenderMeter::kStampCost +
            ofd::RenderMeter::Units(
                45'700 * (ofd::QTRender::kNanosPerPixel + ofd::QTRender::kNanosPerPictureRead) / 1000) +
            1;
        EXPECT_LT(meter.spent(), repeats * perStamp + 40 + 5000) << repeats;
    }
}

// Occurrences of `text` in `log`.
int countOf(const std::string &log, const std::string &text)
{
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
        ++count;
    return count;
}

// A hundred signatures whose descriptions are entries of their own sharing one signed value, every stamp on
// page 2 of two: a render of page 1 reads no signed value, and page 2, drawn again and again at any size,
// reads it once (the package's reads of an entry are counted by their log lines).
TEST(SealAppearance, SignedValuesAreReadOncePerPackageAndOnlyForPagesWithStamps)
{
    ZipEntries entries = sealedPackage("PNG", redHalfSquarePng(),
                                       "<ofd:StampAnnot ID=\"2\" PageRef=\"2\" Boundary=\"40 40 80 40\"/>");
    entries["Doc_0/Document.xml"] = marvane::test::documentRoot(
        "<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>",
        {"Pages/Page_0/Content.xml", "Pages/Page_1/Content.xml"});
    entries["Doc_0/Pages/Page_1/Content.xml"] = marvane::test::layerPage("");
    std::string list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Signatures "
                       "xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:MaxSignId>100</ofd:MaxSignId>";
    for (int index = 0; index < 100; ++index) {
        const std::string entry = "Doc_0/Signs/Sign_" + std::to_string(index) + "/Signature.xml";
        entries[entry] = entries["Doc_0/Signs/Sign_0/Signature.xml"];
        list += "<ofd:Signature ID=\"" + std::to_string(index + 1) + "\" Type=\"Seal\" BaseLoc=\"/" + entry + "\"/>";
    }
    entries["Doc_0/Signs/Signatures.xml"] = list + "</ofd:Signatures>";
    const auto handler = marvane::test::openEntries(entries);
    const std::string valueRead = "zip fetchString:Doc_0/Signs/Sign_0/SignedValue.dat";

    marvane::test::newLogLines();
    const QImage first = renderPage(*handler, 0);
    ASSERT_FALSE(first.isNull());
    EXPECT_EQ(countOf(marvane::test::newLogLines(), valueRead), 0) << "page 1 has no stamp";

    QImage second;
    for (int render = 0; render < 3; ++render)
        second = renderPage(*handler, 1);
    ofd::IPage *page = handler->getCurrDoc()->findPageByNo(1);
    EXPECT_FALSE(page->render(QSize(105, 148), RenderOptions()).isNull());
    EXPECT_EQ(countOf(marvane::test::newLogLines(), valueRead), 1);
    EXPECT_GT(fractionOf(second, QRectF(61, 51, 18, 18), isRed), 0.95);
    EXPECT_EQ(handler->getStampAnnots().size(), 100u);
    EXPECT_EQ(countOf(marvane::test::newLogLines(), valueRead), 0);
}

// ---- Pages of many stamps: each signature of its own signed value, stamping page 1 in list order.

// A stamp's picture and where it goes.
struct StampOf {
    std::string type;
    std::string picture;
    std::string boundary;
    bool valueIsASeal = true;  // else the value is bytes that hold no seal
};

// The one-page package of sealedPackage with these stamps in place of its one, each signature with its own
// description and signed value.
ZipEntries stampsPackage(const std::vector<StampOf> &stamps)
{
    const std::string ns = "xmlns:ofd=\"http://www.ofdspec.org/2016\"";
    ZipEntries entries = sealedPackage("PNG", redHalfSquarePng(), "");
    std::string list = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Signatures " + ns + "><ofd:MaxSignId>" +
                       std::to_string(stamps.size()) + "</ofd:MaxSignId>";
    for (size_t index = 0; index < stamps.size(); ++index) {
        const std::string folder = "Doc_0/Signs/Sign_" + std::to_string(index);
        entries[folder + "/Signature.xml"] =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Signature " + ns +
            "><ofd:SignedInfo><ofd:Provider ProviderName=\"Marvane\"/>"
            "<ofd:SignatureMethod>1.2.156.10197.1.501</ofd:SignatureMethod><ofd:StampAnnot ID=\"" +
            std::to_string(index + 1) + "\" PageRef=\"1\" Boundary=\"" + stamps[index].boundary +
            "\"/></ofd:SignedInfo><ofd:SignedValue>/" + folder + "/SignedValue.dat</ofd:SignedValue></ofd:Signature>";
        entries[folder + "/SignedValue.dat"] = stamps[index].valueIsASeal
                                                   ? signedValueWithPicture(stamps[index].type, stamps[index].picture)
                                                   : std::string(4096, '\0');
        list += "<ofd:Signature ID=\"" + std::to_string(index + 1) + "\" Type=\"Seal\" BaseLoc=\"/" + folder +
                "/Signature.xml\"/>";
    }
    entries["Doc_0/Signs/Signatures.xml"] = list + "</ofd:Signatures>";
    return entries;
}

// A square PNG of one colour.
std::string solidPng(int side, QColor colour)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(colour);
    return marvane::test::pngBytes(image);
}

// Page 1 of the handler rendered into `size` within `budget` units (none: the page's own).
struct BudgetRender {
    QImage image;
    bool incomplete = false;
    ofd::RenderMeter::Units spent = 0;
};
BudgetRender renderWithin(ofd::OFDFileHandler &handler, const QSize &size,
                          std::optional<ofd::RenderMeter::Units> budget = std::nullopt)
{
    ofd::Page *page = handler.currentDocument()->getPages().front().get();
    ofd::RenderControl control;
    ofd::RenderMeter meter(control, budget.value_or(ofd::RenderMeter::budgetFor(double(size.width()) * size.height())));
    BudgetRender result;
    result.image = ofd::Render::renderPageImage(page, size, RenderOptions(), meter);
    result.incomplete = control.isIncomplete();
    result.spent = meter.spent();
    return result;
}

// Two thousand junk signatures stamp page 1 before a genuine seal: a thousand with pictures of their own (a PNG of
// one pixel padded with 8 KB), and a few hundred each of pictures that cannot be decoded, values that hold no
// seal, and one picture shared by values of their own. The page draws every stamp within its budget, the genuine
// one last and on top, and what the stamps cost is in proportion to what they hold: a decode for each distinct
// picture, and the placing and pixels of each stamp drawn.
TEST(SealAppearance, APageOfThousandsOfJunkStampsIsDrawnWholeWithinItsBudget)
{
    std::vector<StampOf> stamps;
    const std::string pixel = solidPng(1, QColor(0, 0, 200));
    const std::string shared = solidPng(8, QColor(0, 0, 200));
    constexpr int kOwn = 1000, kBroken = 300, kNoSeal = 300, kShared = 400;
    for (int index = 0; index < kOwn; ++index)
        stamps.push_back({"PNG", pixel + std::string(8192, 'x') + std::to_string(index), "150 200 40 40"});
    for (int index = 0; index < kBroken; ++index)
        stamps.push_back({"PNG", "\x89PNG\r\n\x1a\n broken " + std::to_string(index), "150 200 40 40"});
    for (int index = 0; index < kNoSeal; ++index)
        stamps.push_back({"PNG", "", "150 200 40 40", false});
    for (int index = 0; index < kShared; ++index)
        stamps.push_back({"PNG", shared, "150 200 40 40"});
    stamps.push_back({"PNG", redHalfSquarePng(), "40 40 80 40"});
    const auto handler = marvane::test::openEntries(stampsPackage(stamps));
    const QSize size(794, 1123);
    const BudgetRender first = renderWithin(*handler, size);
    first.image.save(outputFolder().filePath("fixture_junk_stamps.png"));
    EXPECT_FALSE(first.incomplete);
    EXPECT_GT(fractionOf(first.image, QRectF(61, 51, 18, 18), isRed), 0.95) << "the genuine stamp";
    EXPECT_GT(fractionOf(first.image, QRectF(152, 202, 36, 36), isBlue), 0.95) << "the junk stamps";

    // A junk stamp of 40 x 40 mm covers about 22,900 pixels; each distinct picture is decoded once (its decode
    // and a pixel or 64 of it), each that cannot be decoded tried once, and a value without a seal costs nothing.
    using Units = ofd::RenderMeter::Units;
    const Units drawn = ofd::RenderMeter::kStampCost +
                        Units(22'900 * (ofd::QTRender::kNanosPerPixel + ofd::QTRender::kNanosPerPictureRead) / 1000) + 1;
    const Units decodes = (kOwn + kBroken + 1) * (ofd::RenderMeter::kPictureCost + 1);
    const Units genuine = 20'000;  // its 100 x 100 decode and 45,700 pixels, with room
    EXPECT_LT(first.spent, (kOwn + kShared) * drawn + decodes + genuine);

    // A later render decodes nothing again.
    const BudgetRender later = renderWithin(*handler, size);
    EXPECT_TRUE(later.image == first.image);
    EXPECT_LT(later.spent, first.spent - kOwn * ofd::RenderMeter::kPictureCost);
}

// Whether the stamps' square shows one colour of `colours` whole, or the page beneath: a stamp drawn in part
// would leave the rows of one over those of the one before. The colour's index is given (-1: none).
int wholeColourIn(const QImage &image, const QRect &area, const std::vector<QColor> &colours)
{
    const QRgb first = image.pixel(area.topLeft());
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (image.pixel(x, y) != first)
                return -2;
        }
    }
    for (size_t index = 0; index < colours.size(); ++index) {
        if (colours[index].rgb() == first)
            return int(index);
    }
    return -1;
}

// Six stamps of opaque pictures of 1,200 x 1,200 pixels, each its own colour, over the same 180 x 260 mm of the
// page at 300 dpi: each is drawn in several pieces and decoded at the price of several more. With budgets cut short
// at points across the stamps, the square shows one stamp's colour whole (or the page) and never rows of one
// over another's, the page marked incomplete; renders again with the same budget go on from the pictures earlier
// ones decoded and come to the uncut render's image.
TEST(SealAppearance, ABudgetCutShortDrawsEachStampWholeOrNotAndLaterRendersDrawTheRest)
{
    std::vector<QColor> colours;
    std::vector<StampOf> stamps;
    for (int index = 0; index < 6; ++index) {
        colours.emplace_back(40 * index, 200 - 30 * index, 60 + 20 * index);
        stamps.push_back({"PNG", solidPng(1200, colours.back()), "15 20 180 260"});
    }
    const ZipEntries entries = stampsPackage(stamps);
    const QSize size(2480, 3508);
    // The part of the stamps' square right of the page's green square (20, 20, 60, 60).
    const QRect square = QRectF(85 * 300 / 25.4, 20 * 300 / 25.4 + 3, 110 * 300 / 25.4 - 3, 260 * 300 / 25.4 - 6)
                             .toAlignedRect();
    BudgetRender whole;
    {
        const auto handler = marvane::test::openEntries(entries);
        whole = renderWithin(*handler, size);
    }
    ASSERT_FALSE(whole.incomplete);
    ASSERT_EQ(wholeColourIn(whole.image, square, colours), 5) << "the last stamp on top";

    const ofd::RenderMeter::Units decode =
        ofd::PagePictures::decodeUnits(ofd::PictureUtil::headerOf(std::vector<unsigned char>(
                                           stamps[0].picture.begin(), stamps[0].picture.end())),
                                       QSize(1200, 1200));
    ASSERT_GT(decode, 2 * ofd::RenderMeter::kUnitsBetweenLooks) << "a decode costs several pieces";
    int cutInTheStamps = 0;
    for (int tenth = 1; tenth <= 9; ++tenth) {
        SCOPED_TRACE(tenth);
        const auto handler = marvane::test::openEntries(entries);
        const ofd::RenderMeter::Units budget = whole.spent * tenth / 10;
        BudgetRender render = renderWithin(*handler, size, budget);
        ASSERT_TRUE(render.incomplete);
        int shown = wholeColourIn(render.image, square, colours);
        EXPECT_NE(shown, -2) << "a stamp drawn in part";
        cutInTheStamps += shown < 5 ? 1 : 0;
        // Each later render with the same budget shows at least as many stamps, until the page is whole, when
        // the budget holds the drawing of all of them once their pictures are decoded.
        const bool drawsAll = budget > whole.spent - 6 * decode + ofd::RenderMeter::kUnitsBetweenLooks;
        for (int again = 0; again < 8 && render.incomplete; ++again) {
            render = renderWithin(*handler, size, budget);
            const int now = wholeColourIn(render.image, square, colours);
            EXPECT_NE(now, -2) << "a stamp drawn in part";
            EXPECT_GE(now, shown);
            shown = now;
        }
        if (drawsAll) {
            EXPECT_FALSE(render.incomplete);
            EXPECT_TRUE(render.image == whole.image) << "drawn as the uncut render";
        }
    }
    EXPECT_GE(cutInTheStamps, 5) << "the budgets end among the stamps";
}

}  // namespace
