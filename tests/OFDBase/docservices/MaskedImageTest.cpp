// Images that name a mask are drawn with the mask's gray levels as their opacity: white shows the image,
// black lets what lies under it show through.
#include <QBuffer>
#include <QImage>

#include <gtest/gtest.h>

#include "Engine/OFDFileHandler.h"
#include "EngineFixtures.h"
#include "IDocument.h"
#include "IPage.h"
#include "TestSupport.h"

namespace {

const double kDotsPerMm = 96 / 25.4;

// 40 x 40 pixels: the left half of the first colour, the right half of the second.
QImage halves(QImage::Format format, QRgb left, QRgb right)
{
    QImage image(40, 40, format);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x)
            image.setPixel(x, y, x < 20 ? left : right);
    }
    return image;
}

// A page with a green square under a red and blue image at (20, 100, 60, 60), masked by the given mask.
QImage renderMaskedPage(const std::string &maskPng)
{
    const std::string imageAttributes = maskPng.empty() ? "" : " ImageMask=\"6\"";
    marvane::test::ZipEntries entries = {
        {"OFD.xml", marvane::test::ofdRoot()},
        {"Doc_0/Document.xml",
         marvane::test::documentRoot("<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>"
                                     "<ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>",
                                     {"Pages/Page_0/Content.xml"})},
        {"Doc_0/Pages/Page_0/Content.xml",
         marvane::test::layerPage(
             "<ofd:PathObject ID=\"10\" Boundary=\"20 100 60 60\" Fill=\"true\" Stroke=\"false\">"
             "<ofd:FillColor Value=\"0 160 0\"/><ofd:AbbreviatedData>M 0 0 L 60 0 L 60 60 L 0 60 C"
             "</ofd:AbbreviatedData></ofd:PathObject>"
             "<ofd:ImageObject ID=\"11\" Boundary=\"20 100 60 60\" CTM=\"60 0 0 60 0 0\" ResourceID=\"5\"" +
             imageAttributes + "/>")},
        {"Doc_0/DocumentRes.xml",
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Res xmlns:ofd=\"http://www.ofdspec.org/2016\" "
         "BaseLoc=\"Res\"><ofd:MultiMedias>"
         "<ofd:MultiMedia ID=\"5\" Type=\"Image\"><ofd:MediaFile>picture.png</ofd:MediaFile></ofd:MultiMedia>"
         "<ofd:MultiMedia ID=\"6\" Type=\"Image\"><ofd:MediaFile>mask.png</ofd:MediaFile></ofd:MultiMedia>"
         "</ofd:MultiMedias></ofd:Res>"},
        {"Doc_0/Res/picture.png", marvane::test::pngBytes(halves(QImage::Format_RGB32, qRgb(220, 0, 0), qRgb(0, 0, 220)))},
    };
    if (!maskPng.empty())
        entries["Doc_0/Res/mask.png"] = maskPng;
    const auto handler = marvane::test::openEntries(entries);
    ofd::IPage *page = handler->getCurrDoc() ? handler->getCurrDoc()->findPageByNo(0) : nullptr;
    if (page == nullptr)
        return QImage();
    return page->render(QSize(qRound(210 * kDotsPerMm), qRound(297 * kDotsPerMm)), RenderOptions());
}

// The colour at the middle of a rectangle of page millimetres.
QRgb colourAt(const QImage &image, double x, double y)
{
    return image.pixel(qRound(x * kDotsPerMm), qRound(y * kDotsPerMm));
}

TEST(MaskedImage, MaskGrayLevelsBecomeTheImagesOpacity)
{
    // Left half of the mask white, right half black: the red half shows, the blue half is gone and the
    // green square under it shows instead.
    const QImage page =
        renderMaskedPage(marvane::test::pngBytes(halves(QImage::Format_Grayscale8, qRgb(255, 255, 255), qRgb(0, 0, 0))));
    ASSERT_FALSE(page.isNull());
    EXPECT_EQ(colourAt(page, 35, 130), qRgb(220, 0, 0));
    EXPECT_EQ(colourAt(page, 65, 130), qRgb(0, 160, 0));

    // A mid-gray mask lets both show, mixed.
    const QImage half = renderMaskedPage(marvane::test::pngBytes(halves(QImage::Format_Grayscale8, qRgb(128, 128, 128), qRgb(128, 128, 128))));
    const QRgb mixed = colourAt(half, 35, 130);
    EXPECT_GT(qRed(mixed), 80);
    EXPECT_LT(qRed(mixed), 140);
    EXPECT_GT(qGreen(mixed), 50);
    EXPECT_LT(qGreen(mixed), 110);
}

TEST(MaskedImage, WithoutAMaskOrWithADamagedOneTheImageIsWhole)
{
    for (const std::string &mask : {std::string(), std::string("not a picture")}) {
        const QImage page = renderMaskedPage(mask);
        ASSERT_FALSE(page.isNull());
        EXPECT_EQ(colourAt(page, 35, 130), qRgb(220, 0, 0)) << mask;
        EXPECT_EQ(colourAt(page, 65, 130), qRgb(0, 0, 220)) << mask;
    }
}

}  // namespace
