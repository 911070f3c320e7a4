// Whole pages drawn from small packages, checked on pixels: paths and their colours in every colour space,
// drawing parameters, images (PNG and JBIG2), composite graphics, text in an embedded font, clips and turns.
// The pages are 100 x 50 mm drawn at 2 pixels per millimetre unless a test says otherwise. Resources found
// by ID come from FakeResources.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QColor>

#include "FakeResources.h"
#include "Render/JBIG2Decoder.h"
#include "Render/Render.h"
#include "RenderFixtures.h"
#include "basicStructure/CT_Path.h"
#include "RenderTestSupport.h"
#include "TestSupport.h"

using marvane::test::FakeResources;
using marvane::test::inkedPixels;
using marvane::test::layer;
using marvane::test::OpenedPage;
using marvane::test::RenderPackage;

namespace {

// Tests place things in millimetres and read pixels, so a coordinate doubles between the two. A 10
// mm box at x = 10 mm covers pixels 20 to 39, and its middle is read at 30.
const QSize kImageSize(200, 100);

// A filled rectangle path at x, y (millimetres) of w x h.
std::string filledBox(double x, double y, double w, double h, const std::string &fill, const std::string &extra = "")
{
    // The same two numbers end the Boundary and name the path's far corner, because path
    // coordinates count from the Boundary's own origin and not from the page's.
    const std::string size = std::to_string(w) + " " + std::to_string(h);
    // Stroke is switched off since a path is stroked by default, and a stroke would put ink
    // outside the box. `extra` goes inside the opening tag, so it must be attribute text such as
    // DrawParam or Alpha. `fill` is a child element, and leaving it empty gives the box no colour
    // of its own.
    return R"(<ofd:PathObject ID="10" Stroke="false" Fill="true" Boundary=")" + std::to_string(x) + " " +
           std::to_string(y) + " " + size + "\" " + extra + ">" + fill +
           "<ofd:AbbreviatedData>M 0 0 L " + std::to_string(w) + " 0 L " + size + " L 0 " + std::to_string(h) +
           " C</ofd:AbbreviatedData></ofd:PathObject>";
}

ofd::CT_ColorSpace colorSpace(ofd::OFD_ColorSpace::Type type, ofd::BitsPerComponent bits)
{
    ofd::CT_ColorSpace space(type);
    space.setBitsPerComponent(bits);
    return space;
}

// An empty `value` leaves the fill colour unset, so that a colour can only come from the parameter
// named by `relative`. The pointer is read at once and must not be null.
ofd::CT_DrawParam fillParam(const char *value, unsigned long long relative = 0)
{
    ofd::CT_DrawParam param;
    if (*value)
        param.setFillColor(ofd::CT_Color(ofd::ST_Array(value, " ")));
    param.setRelative(ofd::ST_TID(relative));
    return param;
}

// Stricter than a zero count from inkedPixels, which overlooks faint ink: a pixel of alpha 100 is
// not counted there, yet it is not transparent here.
bool isTransparent(QRgb pixel)
{
    return qAlpha(pixel) == 0;
}

}  // namespace

TEST(RenderPixels, AnEmptyPageIsTransparentAtTheRequestedSize)
{
    // 123 x 61 is not a whole number of pixels per millimetre of the page, so the image has to
    // take its size from the request and not from a fixed scale.
    RenderPackage package;
    OpenedPage opened(package);
    const QImage image = opened.render(QSize(123, 61));
    // An assertion and not an expectation, because the pixel read further down needs an image of
    // this size.
    ASSERT_EQ(image.size(), QSize(123, 61));
    EXPECT_EQ(image.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(inkedPixels(image, image.rect()), 0);
    // The count above passes over ink of alpha 128 or less, so one pixel is also compared with
    // zero in all four channels.
    EXPECT_EQ(image.pixel(60, 30), 0u);
}

TEST(RenderPixels, PathsLandWhereTheyBelongInTheirColourSpace)
{
    using Type = ofd::OFD_ColorSpace::Type;
    // The opened page is handed a pointer to this object, so it is declared first and destroyed
    // last. The keys 5, 6 and 7 must match the ColorSpace attributes in the content.
    FakeResources resources;
    resources.colorSpaces[5] = colorSpace(Type::CMYK, ofd::BitsPerComponent::Bits8);
    resources.colorSpaces[6] = colorSpace(Type::GRAY, ofd::BitsPerComponent::Bits8);
    // With 4 bits a component runs from 0 to 15, so the Value "0 15 0" used below is full green.
    // Read on an 8-bit scale it would come out nearly black.
    resources.colorSpaces[7] = colorSpace(Type::RGB, ofd::BitsPerComponent::Bits4);
    RenderPackage package;
    package.content = layer(filledBox(10, 10, 10, 10, R"(<ofd:FillColor Value="255 0 0"/>)") +
                            filledBox(30, 10, 10, 10, R"(<ofd:FillColor ColorSpace="5" Value="255 0 0 0"/>)") +
                            filledBox(50, 10, 10, 10, R"(<ofd:FillColor ColorSpace="6" Value="#80"/>)") +
                            filledBox(70, 10, 10, 10, R"(<ofd:FillColor ColorSpace="7" Value="0 15 0"/>)") +
                            filledBox(10, 30, 10, 10, ""));
    OpenedPage opened(package);
    opened.useResources(&resources);
    const QImage image = opened.render(kImageSize);
    // Each sample is the middle of a box: (15, 15) mm is pixel (30, 30), and the next boxes in the
    // row follow 20 mm, or 40 pixels, apart.
    EXPECT_EQ(image.pixel(30, 30), qRgb(255, 0, 0));
    // Full cyan with no magenta, yellow or black takes away all the red and leaves green and blue
    // whole. The same four numbers read as RGB would give red.
    EXPECT_EQ(image.pixel(70, 30), qRgb(0, 255, 255)) << "CMYK cyan";
    // The value is written in hexadecimal: #80 is 128, which a grey space puts in all three
    // channels.
    EXPECT_EQ(image.pixel(110, 30), qRgb(128, 128, 128));
    EXPECT_EQ(image.pixel(150, 30), qRgb(0, 255, 0)) << "4 bits per component";
    EXPECT_TRUE(isTransparent(image.pixel(30, 70))) << "no fill colour anywhere: not filled";
    // Outside the boxes the page stays transparent.
    EXPECT_TRUE(isTransparent(image.pixel(10, 10)));
    // x = 25 mm lies in the gap between the first box, which ends at 20 mm, and the second, which
    // starts at 30 mm.
    EXPECT_TRUE(isTransparent(image.pixel(50, 30)));
    EXPECT_TRUE(isTransparent(image.pixel(30, 90)));
}

TEST(RenderPixels, DrawingParametersOfLayersAndObjectsAndTheirParents)
{
    FakeResources resources;
    resources.drawParamsById.insert({20, fillParam("0 0 255")});
    // Parameter 21 holds no colour, only a link to 22. The green expected of the second box can
    // therefore be reached only by following that link.
    resources.drawParamsById.insert({21, fillParam("", 22)});
    resources.drawParamsById.insert({22, fillParam("0 255 0")});
    RenderPackage package;
    package.content = layer(filledBox(10, 10, 10, 10, "") + filledBox(30, 10, 10, 10, "", R"(DrawParam="21")") +
                                filledBox(50, 10, 10, 10, R"(<ofd:FillColor Value="255 0 0"/>)", R"(DrawParam="21")"),
                            R"(DrawParam="20")");
    OpenedPage opened(package);
    opened.useResources(&resources);
    const QImage image = opened.render(kImageSize);
    // The three boxes step through the order in which a colour is looked for. The first has
    // neither a colour nor a DrawParam and falls back on the layer's 20, the second names 21 and
    // so passes over the layer's blue, and the third has its own red, which wins over both.
    EXPECT_EQ(image.pixel(30, 30), qRgb(0, 0, 255)) << "the layer's parameter";
    EXPECT_EQ(image.pixel(70, 30), qRgb(0, 255, 0)) << "the object's parameter, through its parent";
    EXPECT_EQ(image.pixel(110, 30), qRgb(255, 0, 0)) << "the object's own colour first";
}

TEST(RenderPixels, PathsAreFilledThenStrokedOnlyAsTheirFlagsSay)
{
    const std::string data = "<ofd:AbbreviatedData>M 0 0 L 20 0 L 20 20 L 0 20 C</ofd:AbbreviatedData>";
    // Both colours are given to all three paths, so the flags alone decide what is drawn.
    const std::string colours = R"(<ofd:StrokeColor Value="0 0 255"/><ofd:FillColor Value="255 0 0"/>)";
    RenderPackage package;
    package.content = layer(
        // Both: the stroke (2 mm wide) lies over the fill's edge.
        R"(<ofd:PathObject ID="3" Boundary="10 10 20 20" Fill="true" LineWidth="2">)" + colours + data +
        "</ofd:PathObject>" +
        // Stroke only, by the default.
        R"(<ofd:PathObject ID="4" Boundary="40 10 20 20" LineWidth="2">)" + colours + data + "</ofd:PathObject>" +
        // Neither.
        R"(<ofd:PathObject ID="5" Boundary="70 10 20 20" Stroke="false">)" + colours + data + "</ofd:PathObject>");
    OpenedPage opened(package);
    const QImage image = opened.render(kImageSize);
    // Pixel (40, 40) is the middle of the first square, 10 mm from its edges and well clear of the
    // 1 mm that the stroke reaches inwards.
    EXPECT_EQ(image.pixel(40, 40), qRgb(255, 0, 0));
    // The edge at x = 10 mm is pixel 20, and a stroke of 2 mm covers pixels 18 to 21. Pixel 20 is
    // on the inner half, where the fill lies too, so blue here shows that the stroke came second.
    EXPECT_EQ(image.pixel(20, 40), qRgb(0, 0, 255)) << "stroke over the fill's edge";
    EXPECT_EQ(image.pixel(80, 20), qRgb(0, 0, 255));
    EXPECT_TRUE(isTransparent(image.pixel(100, 40))) << "a stroked path is not filled";
    // The third square spans pixels 140 to 179 across and 20 to 59 down. The counted area starts
    // one pixel before it and ends one pixel after it, so a thin stroke along the edge would be
    // caught as well.
    EXPECT_EQ(inkedPixels(image, QRect(139, 19, 42, 42)), 0);
}

TEST(RenderPixels, ArcsAreDrawn)
{
    // Two half circles of radius 10 mm, from (20, 25) to (40, 25) and back, close into a circle
    // around (30, 25). The Boundary is the whole page, so path coordinates are page coordinates
    // here.
    RenderPackage package;
    package.content = layer(R"(<ofd:PathObject ID="3" Boundary="0 0 100 50" Stroke="false" Fill="true">)"
                            R"(<ofd:FillColor Value="255 0 0"/>)"
                            "<ofd:AbbreviatedData>M 20 25 A 10 10 0 1 1 40 25 A 10 10 0 1 1 20 25 C"
                            "</ofd:AbbreviatedData></ofd:PathObject>");
    OpenedPage opened(package);
    const QImage image = opened.render(kImageSize);
    EXPECT_EQ(image.pixel(60, 50), qRgb(255, 0, 0)) << "the circle's centre";
    EXPECT_EQ(image.pixel(60, 33), qRgb(255, 0, 0)) << "inside near its top";
    // Pixel (42, 32) is (21, 16) mm, 9 mm from the centre both ways and so about 12.7 mm away,
    // beyond the radius of 10. It would be inked if the arcs were drawn as the box around them.
    EXPECT_TRUE(isTransparent(image.pixel(42, 32))) << "outside near the corner of its box";
}

TEST(RenderPixels, ImagesFillTheirBoundary)
{
    // Two pixels of different colours, so that a mirrored picture would fail as well as a
    // misplaced one.
    QImage picture(2, 1, QImage::Format_RGB32);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(1, 0, qRgb(0, 0, 255));
    FakeResources resources;
    resources.pictures[30] = marvane::test::pngBytes(picture);
    RenderPackage package;
    package.content = layer(R"(<ofd:ImageObject ID="3" ResourceID="30" Boundary="10 10 40 20" CTM="40 0 0 20 0 0"/>)");
    OpenedPage opened(package);
    opened.useResources(&resources);
    const QImage image = opened.render(kImageSize);
    // The CTM stretches the picture to 40 x 20 mm, so each of its pixels becomes 40 wide: red from
    // 20 to 59, blue from 60 to 99. The samples lie near the outer ends, away from the seam at 60
    // where smooth scaling may mix the colours.
    EXPECT_EQ(image.pixel(25, 40), qRgb(255, 0, 0));
    EXPECT_EQ(image.pixel(95, 40), qRgb(0, 0, 255));
    EXPECT_TRUE(isTransparent(image.pixel(15, 15)));
    EXPECT_TRUE(isTransparent(image.pixel(105, 40)));
}

TEST(RenderPixels, Jbig2ImagesAreDecodedAndDrawn)
{
    FakeResources resources;
    resources.pictures[30] = marvane::test::readZipEntry(marvane::test::corpusPath("ofd/jbig2_attachment.ofd"),
                                                         "Doc_0/image_100.jb2")
                                 .toStdString();
    // readZipEntry returns empty bytes when the package or the entry cannot be read, so a missing
    // corpus file is reported here and not as a failed decode.
    ASSERT_FALSE(resources.pictures[30].empty());
    RenderPackage package;
    package.content = layer(R"(<ofd:ImageObject ID="3" ResourceID="30" Boundary="0 0 50 50" CTM="50 0 0 50 0 0"/>)");
    OpenedPage opened(package);
    opened.useResources(&resources);
    const QImage image = opened.render(kImageSize);
    // Drawn 100 x 100 pixels, the picture's own size: pixel for pixel the decoded picture, white opaque.
    const QImage decoded = ofd::JBIG2Decoder().decodeFromData(QByteArray::fromStdString(resources.pictures[30]));
    // The loop below reads pixels 0 to 99 both ways, so the size has to be right before it starts.
    ASSERT_EQ(decoded.size(), QSize(100, 100));
    // Mismatches are added up so that a failure reports one number and not thousands of lines. A
    // pixel adds at most one, whether its grey is off by more than 64, it is not opaque, or both.
    int different = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            different += std::abs(qGray(image.pixel(x, y)) - qGray(decoded.pixel(x, y))) > 64 ||
                         qAlpha(image.pixel(x, y)) != 255;
    EXPECT_EQ(different, 0);
    // The picture ends at pixel 99. Counting starts at 101 and leaves out column 100, next to its
    // edge.
    EXPECT_EQ(inkedPixels(image, QRect(101, 0, 99, 100)), 0);
}

TEST(RenderPixels, CompositeGraphicsDrawTheirContentInTheirPlace)
{
    // The unit's content: a line through its middle, stroked by the path's default flags.
    auto line = std::make_shared<ofd::CT_Path>();
    line->setBoundary(0, 0, 10, 10);
    // At 2 pixels per millimetre this line is two pixels thick. It runs at y = 5 mm of the unit,
    // which is 25 mm on the page, so it covers rows 49 and 50.
    line->setLineWidth(1);
    line->setStrokeColor(ofd::CT_Color::rgb(0, 128, 0));
    const std::string data = "M 0 5 L 10 5";
    line->setAbbreviatedData(std::vector<char>(data.begin(), data.end()));
    auto content = std::make_shared<ofd::CT_PageBlock>();
    content->addPageBlock(ofd::PageBlockType::Path, line);
    ofd::CT_VectorG graphic;
    graphic.setContent(content);
    FakeResources resources;
    resources.graphics[40] = graphic;

    RenderPackage package;
    package.content = layer(R"(<ofd:CompositeObject ID="3" ResourceID="40" Boundary="20 20 10 10"/>)");
    OpenedPage opened(package);
    opened.useResources(&resources);
    const QImage image = opened.render(kImageSize);
    EXPECT_EQ(image.pixel(50, 50), qRgb(0, 128, 0)) << "the line through the middle of the unit";
    // Row 44 is 3 mm above the line but still within the unit's 10 x 10 mm, so the unit's area is
    // not painted as a whole.
    EXPECT_TRUE(isTransparent(image.pixel(50, 44)));
    // The same row as the line but at x = 15 mm, 5 mm left of where the object's Boundary places
    // the unit.
    EXPECT_TRUE(isTransparent(image.pixel(30, 50))) << "before the unit's start";
}

TEST(RenderPixels, TextInAnEmbeddedFontAndInvisibleText)
{
    const std::string font = marvane::test::readFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_FALSE(font.empty()) << "fonts-dejavu-core is one of the build packages";
    // Both text objects use this same string, so the Fill attribute is the only reason for one to
    // show and the other not. DeltaX is the step from the first H to the second.
    const std::string text =
        R"(<ofd:FillColor Value="255 0 0"/><ofd:TextCode X="0" Y="20" DeltaX="15">HH</ofd:TextCode>)";
    ofd::CT_Font embedded;
    embedded.setID(ofd::ST_TID(50));
    embedded.setFontName("Embedded");
    embedded.setFamilyName("Embedded");
    embedded.setFontFile(ofd::ST_Loc("font.ttf"));
    FakeResources resources;
    // The font and its file bytes are both stored under 50, the number that the text objects give
    // as their Font. The three must agree.
    resources.fonts[50] = embedded;
    resources.fontFiles[50] = font;
    RenderPackage package;
    package.content = layer(R"(<ofd:TextObject ID="3" Boundary="10 5 40 30" Font="50" Size="20">)" + text +
                                "</ofd:TextObject>" +
                                R"(<ofd:TextObject ID="4" Boundary="60 5 40 30" Font="50" Size="20" Fill="false">)" +
                                text + "</ofd:TextObject>");
    OpenedPage opened(package);
    opened.useResources(&resources);
    const QImage image = opened.render(kImageSize);
    // Each H of 20 mm stands on the baseline at y = 25 mm (50 px), about 15 mm (30 px) high; the first starts
    // a little right of x = 10 mm, the second 15 mm further.
    EXPECT_GT(inkedPixels(image, QRect(20, 20, 28, 30)), 200);
    // The area of the second H is that of the first moved 30 pixels, the DeltaX of 15 mm. Both
    // areas cover rows 20 to 49 and so end at the baseline.
    EXPECT_GT(inkedPixels(image, QRect(50, 20, 28, 30)), 200);
    EXPECT_EQ(inkedPixels(image, QRect(0, 0, 120, 18)), 0) << "nothing above the capitals";
    EXPECT_EQ(inkedPixels(image, QRect(0, 52, 120, 48)), 0) << "nothing below the baseline";
    // Row 40 is 5 mm above the baseline, below the crossbar, so it meets only upright stems. Pure
    // red alone is counted, which leaves out edge pixels blended by smoothing, and the limit of 8
    // allows for them.
    int red = 0;
    for (int x = 20; x < 80; ++x)
        red += image.pixel(x, 40) == qRgb(255, 0, 0);
    EXPECT_GT(red, 8) << "the stems of both H";
    // The second object starts at x = 60 mm, which is pixel 120, so this area is all of the page
    // that its text could reach.
    EXPECT_EQ(inkedPixels(image, QRect(120, 0, 80, 100)), 0) << "invisible text stays invisible";
}

TEST(RenderPixels, ClipsLimitTheirObject)
{
    // The red box lies under the blue one at the same place. Where the clip removes blue, red must
    // show, which tells a clipped object from one that erased what was beneath it.
    RenderPackage package;
    package.content = layer(
        filledBox(10, 10, 40, 20, R"(<ofd:FillColor Value="255 0 0"/>)") +
        R"(<ofd:PathObject ID="11" Stroke="false" Fill="true" Boundary="10 10 40 20">)"
        R"(<ofd:FillColor Value="0 0 255"/>)"
        "<ofd:Clips><ofd:Clip><ofd:Area><ofd:Path Boundary=\"0 0 40 20\">"
        "<ofd:AbbreviatedData>M 0 0 L 10 0 L 10 20 L 0 20 C</ofd:AbbreviatedData></ofd:Path></ofd:Area>"
        "<ofd:Area><ofd:Path Boundary=\"0 0 40 20\">"
        "<ofd:AbbreviatedData>M 30 0 L 40 0 L 40 20 L 30 20 C</ofd:AbbreviatedData></ofd:Path></ofd:Area>"
        "</ofd:Clip></ofd:Clips>"
        "<ofd:AbbreviatedData>M 0 0 L 40 0 L 40 20 L 0 20 C</ofd:AbbreviatedData></ofd:PathObject>");
    OpenedPage opened(package);
    const QImage image = opened.render(kImageSize);
    EXPECT_EQ(image.pixel(30, 40), qRgb(0, 0, 255)) << "inside the first area";
    // Areas of one Clip add up. They cover 10 to 20 mm and 40 to 50 mm of the page and do not
    // overlap, so if they were intersected no blue would be left at all.
    EXPECT_EQ(image.pixel(90, 40), qRgb(0, 0, 255)) << "inside the second area";
    EXPECT_EQ(image.pixel(60, 40), qRgb(255, 0, 0)) << "between the areas the blue box is cut away";
}

TEST(RenderPixels, QuarterTurnsTurnThePage)
{
    RenderPackage package;
    package.content = layer(filledBox(0, 0, 10, 10, R"(<ofd:FillColor Value="255 0 0"/>)"));
    OpenedPage opened(package);
    // The page's top-left corner goes to the bottom-left (1), bottom-right (2) and top-right (3).
    const struct {
        int turns;
        QSize size;
        // A pixel inside the turned box, five in from the two page edges it touches. For one turn
        // the image is 100 x 200, so the bottom-left sample is (5, 199 - 5) = (5, 194).
        QPoint corner;
    } cases[] = {{0, {200, 100}, {5, 5}}, {1, {100, 200}, {5, 194}}, {2, {200, 100}, {194, 94}}, {3, {100, 200}, {94, 5}}};
    for (const auto &each : cases) {
        SCOPED_TRACE(each.turns);
        const QImage image = opened.render(each.size, each.turns);
        ASSERT_EQ(image.size(), each.size);
        EXPECT_EQ(image.pixel(each.corner), qRgb(255, 0, 0));
        // The box of 10 x 10 mm is 20 x 20 pixels, and the count must be exactly 400 at each turn.
        // A box partly pushed off the page or drawn at another scale would change it.
        EXPECT_EQ(inkedPixels(image, image.rect()), 400);
    }
}

TEST(RenderPixels, ResourcesComeFromThePackage)
{
    QImage picture(1, 1, QImage::Format_RGB32);
    picture.fill(qRgb(0, 0, 255));
    RenderPackage package;
    package.resources =
        R"(<ofd:ColorSpaces><ofd:ColorSpace ID="5" Type="CMYK" BitsPerComponent="8"/></ofd:ColorSpaces>)"
        R"(<ofd:DrawParams><ofd:DrawParam ID="20"><ofd:FillColor Value="0 255 0"/></ofd:DrawParam></ofd:DrawParams>)"
        R"(<ofd:MultiMedias><ofd:MultiMedia ID="30" Type="Image" Format="PNG">)"
        "<ofd:MediaFile>picture.png</ofd:MediaFile></ofd:MultiMedia></ofd:MultiMedias>"
        // A composite unit whose path has neither Stroke nor Fill: it is stroked, as paths are by default.
        R"(<ofd:CompositeGraphicUnits><ofd:CompositeGraphicUnit ID="40" Width="10" Height="10"><ofd:Content>)"
        R"(<ofd:PathObject ID="41" Boundary="0 0 10 10" LineWidth="1"><ofd:StrokeColor Value="255 0 255"/>)"
        "<ofd:AbbreviatedData>M 0 5 L 10 5</ofd:AbbreviatedData></ofd:PathObject>"
        "</ofd:Content></ofd:CompositeGraphicUnit></ofd:CompositeGraphicUnits>";
    package.files["picture.png"] = marvane::test::pngBytes(picture);
    package.content = layer(filledBox(10, 10, 10, 10, R"(<ofd:FillColor ColorSpace="5" Value="255 0 0 0"/>)") +
                            filledBox(30, 10, 10, 10, "", R"(DrawParam="20")") +
                            R"(<ofd:ImageObject ID="3" ResourceID="30" Boundary="50 10 10 10" CTM="10 0 0 10 0 0"/>)"
                            R"(<ofd:CompositeObject ID="4" ResourceID="40" Boundary="70 10 10 10"/>)");
    // No useResources call follows, so the IDs in the content have to be resolved through the
    // resources and files written into the package above.
    OpenedPage opened(package);
    const QImage image = opened.render(kImageSize);
    EXPECT_EQ(image.pixel(30, 30), qRgb(0, 255, 255)) << "CMYK colour space";
    EXPECT_EQ(image.pixel(70, 30), qRgb(0, 255, 0)) << "drawing parameter";
    EXPECT_EQ(image.pixel(110, 30), qRgb(0, 0, 255)) << "picture";
    EXPECT_EQ(image.pixel(150, 30), qRgb(255, 0, 255)) << "composite unit's line";
    // Row 24 is 3 mm above the unit's line at row 30 and inside its area, which starts at row 20.
    EXPECT_TRUE(isTransparent(image.pixel(150, 24)));
}

TEST(RenderPixels, NoPageOrNoImageDrawsNothingAndDoesNotFail)
{
    // Without a page the caller still gets an image of the size asked for, unlike the sizes
    // refused below, which give a null image.
    EXPECT_EQ(ofd::Render::renderPageImage(nullptr, QSize(20, 10), RenderOptions()).size(), QSize(20, 10));
    RenderPackage package;
    package.content = layer(filledBox(0, 0, 10, 10, R"(<ofd:FillColor Value="0 0 0"/>)") +
                            R"(<ofd:PathObject ID="9"><ofd:AbbreviatedData>M nan 0 L 1e308 1e308 A 1e308 0 0 1 1 )"
                            "inf 3 C</ofd:AbbreviatedData></ofd:PathObject>");
    OpenedPage opened(package);
    // An image beyond the largest page image: a null image, nothing drawn.
    EXPECT_TRUE(opened.render(QSize(1 << 20, 1 << 20)).isNull());
    // Only 400,000 pixels in all, fewer than an A4 page at 96 dpi, so it is the length of a side
    // that is refused here and not the area.
    EXPECT_TRUE(opened.render(QSize(40000, 10)).isNull());
    EXPECT_TRUE(opened.render(QSize(0, 10)).isNull());
    // The same opened page still renders after three refused sizes, and the path with infinite and
    // not-a-number coordinates leaves the box before it intact.
    EXPECT_EQ(opened.render(kImageSize).pixel(5, 5), qRgb(0, 0, 0));
}

TEST(RenderPixels, AlphaLaysFillsStrokesAndImagesOverWhatIsBeneath)
{
    // White shapes over a black page-wide box: a fill at x 10 mm, a 4 mm stroke at x 40 mm, an image at 70 mm.
    QImage white(1, 1, QImage::Format_RGB32);
    white.fill(Qt::white);
    FakeResources resources;
    resources.pictures[30] = marvane::test::pngBytes(white);
    const struct {
        const char *alpha;
        // White over black gives a grey equal to the alpha: 255 x 128 / 255 = 128. Values outside
        // 0 to 255 count as opaque and are not clamped, which -5 shows by giving 255 and not 0.
        int grey;  // what shows: 0 the black beneath, 255 the white object
    } cases[] = {{"", 255}, {R"(Alpha="255")", 255}, {R"(Alpha="0")", 0}, {R"(Alpha="128")", 128},
                 {R"(Alpha="300")", 255}, {R"(Alpha="-5")", 255}};
    for (const auto &c : cases) {
        RenderPackage package;
        package.content = layer(
            filledBox(0, 0, 100, 50, R"(<ofd:FillColor Value="0 0 0"/>)") +
            filledBox(10, 10, 10, 10, R"(<ofd:FillColor Value="255 255 255"/>)", c.alpha) +
            R"(<ofd:PathObject ID="11" Boundary="40 10 20 20" LineWidth="4" )" + c.alpha +
            R"(><ofd:StrokeColor Value="255 255 255"/><ofd:AbbreviatedData>M 0 10 L 20 10</ofd:AbbreviatedData>)"
            "</ofd:PathObject>" +
            R"(<ofd:ImageObject ID="12" ResourceID="30" Boundary="70 10 10 10" CTM="10 0 0 10 0 0" )" + c.alpha +
            "/>");
        OpenedPage opened(package);
        opened.useResources(&resources);
        const QImage image = opened.render(kImageSize);
        // The middles of the fill at (15, 15) mm, of the stroke at (50, 20) mm and of the image at
        // (75, 15) mm. The three are drawn in different ways, and each has to apply the alpha.
        for (const QPoint at : {QPoint(30, 30), QPoint(100, 40), QPoint(150, 30)}) {
            const QRgb pixel = image.pixel(at);
            EXPECT_NEAR(qRed(pixel), c.grey, 2) << c.alpha << " at " << at.x();
            // The black box beneath is opaque, so laying something half transparent over it must
            // not make the page itself transparent.
            EXPECT_EQ(qAlpha(pixel), 255) << c.alpha;
        }
    }
}

TEST(RenderPixels, TextUnderTransparentCoversStaysVisible)
{
    // Black text, then two white page-wide paths: opaque covers hide it, covers of Alpha 0 do not, and
    // text of Alpha 128 shows half its colour.
    const std::string font = marvane::test::readFileBytes("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
    ASSERT_FALSE(font.empty());
    ofd::CT_Font embedded;
    embedded.setID(ofd::ST_TID(50));
    embedded.setFontFile(ofd::ST_Loc("font.ttf"));
    FakeResources resources;
    resources.fonts[50] = embedded;
    resources.fontFiles[50] = font;
    // Builds and renders a page for one pair of attributes. The package and the opened page end
    // with the call, and only the finished image leaves it.
    auto page = [&](const std::string &textAlpha, const std::string &coverAlpha) {
        RenderPackage package;
        package.content = layer(
            R"(<ofd:TextObject ID="3" Boundary="10 5 80 40" Font="50" Size="30" )" + textAlpha +
            R"(><ofd:FillColor Value="0 0 0"/><ofd:TextCode X="0" Y="30">I</ofd:TextCode></ofd:TextObject>)" +
            filledBox(0, 0, 100, 50, R"(<ofd:FillColor Value="255 255 255"/>)", coverAlpha) +
            filledBox(0, 0, 100, 50, R"(<ofd:FillColor Value="255 255 255"/>)", coverAlpha));
        OpenedPage opened(package);
        opened.useResources(&resources);
        return opened.render(kImageSize);
    };
    // The stem of the I: a few pixels right of x = 10 mm, from the baseline at 35 mm up.
    auto darkest = [](const QImage &image) {
        // White is the starting value, so a row with no ink also gives 255. Transparent pixels
        // have to be skipped because their red reads as 0, which would pass for black text.
        int dark = 255;
        for (int x = 20; x < 40; ++x)
            if (qAlpha(image.pixel(x, 60)) > 0)
                dark = std::min(dark, qRed(image.pixel(x, 60)));
        return dark;
    };
    EXPECT_EQ(darkest(page("", "")), 255) << "opaque white covers hide the text";
    EXPECT_EQ(darkest(page("", R"(Alpha="0")")), 0) << "covers of Alpha 0 draw nothing";
    // The covers draw nothing here, so the stem keeps its own alpha in the image and can be
    // measured directly.
    const QImage half = page(R"(Alpha="128")", R"(Alpha="0")");
    EXPECT_NEAR(darkest(half), 0, 2) << "the stem is drawn";
    // Two pixels of the stem at alpha 128 add up to 256, and the tolerance of 60 allows for a
    // smoothed edge. Fully opaque text would give 510.
    EXPECT_NEAR(qAlpha(half.pixel(28, 60)) + qAlpha(half.pixel(30, 60)), 2 * 128, 60) << "at half opacity";
}

TEST(RenderPixels, ClipPathsSitInTheirOwnBoundary)
{
    // A filled 12 x 12 mm square at (20, 10) mm, cut to a clip path of 4 x 4 mm whose own Boundary starts at
    // (4, 4): ink only from 24 to 28 mm across and 14 to 18 mm down. An object CTM (a move by 40 mm) carries
    // the clip along only with TransFlag.
    auto clipped = [](const std::string &ctm, const std::string &clipsAttributes) {
        // Both arguments are pasted in as attribute text, and an empty string leaves the attribute
        // out.
        return std::string(R"(<ofd:PathObject ID="20" Stroke="false" Fill="true" Boundary="20 10 12 12" )") + ctm +
               R"(><ofd:FillColor Value="255 0 0"/><ofd:Clips )" + clipsAttributes +
               R"(><ofd:Clip><ofd:Area><ofd:Path Boundary="4 4 4 4">)"
               "<ofd:AbbreviatedData>M 0 0 L 4 0 L 4 4 L 0 4 C</ofd:AbbreviatedData></ofd:Path></ofd:Area>"
               "</ofd:Clip></ofd:Clips><ofd:AbbreviatedData>M 0 0 L 12 0 L 12 12 L 0 12 C</ofd:AbbreviatedData>"
               "</ofd:PathObject>";
    };
    const struct {
        const char *name;
        // The CTM moves the square by 20 mm, to 40 to 52 mm across. A clip that stays at 24 to 28
        // mm no longer meets it, so nothing is drawn. A clip that moves along lands at 44 mm,
        // which is pixel 88.
        std::string object;
        QRect ink;  // pixels, at 2 per millimetre
    } cases[] = {
        {"the path's Boundary origin", clipped("", ""), QRect(48, 28, 8, 8)},
        {"an object CTM without TransFlag", clipped(R"(CTM="1 0 0 1 20 0")", ""), QRect()},
        {"an object CTM with TransFlag", clipped(R"(CTM="1 0 0 1 20 0")", R"(TransFlag="true")"),
         QRect(88, 28, 8, 8)},
    };
    for (const auto &c : cases) {
        RenderPackage package;
        package.content = layer(c.object);
        const QImage image = OpenedPage(package).render(kImageSize);
        // Counting the whole page first shows that there is no ink elsewhere. A default QRect has
        // width and height 0, so the same product also expects none when everything is clipped.
        EXPECT_EQ(inkedPixels(image, image.rect()), c.ink.width() * c.ink.height()) << c.name;
        // A null area would make inkedPixels count the whole image again, so the second count is
        // made only where ink is expected. With the first it shows that the rectangle is
        // completely filled.
        if (!c.ink.isEmpty())
            EXPECT_EQ(inkedPixels(image, c.ink), c.ink.width() * c.ink.height()) << c.name;
    }
}
