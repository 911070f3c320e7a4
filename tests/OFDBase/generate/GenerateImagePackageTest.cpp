// The package made from pictures: fitting a picture on its page, the number form, the parts written for one
// and for several pictures, and the inputs that give no package.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>

#include "Generate/GenerateImageOFDDocumentImp.h"
#include "Generate/PackageGeneration.h"
#include "GenerateTestSupport.h"
#include "TestSupport.h"

using namespace generate_test;

namespace {

// Checks how pictures become a package, first by numbers and then by whole files. The fit
// functions are called directly with page sizes in millimetres and picture sizes in pixels. The
// package tests save small pictures in a temporary folder, pass their paths to
// ofd::writeImagePackage and compare the entries of the result, character for character, with XML
// built by the helpers here. The failure tests check that nothing is left behind and that an
// existing target keeps its bytes, and the last test drives the generator itself.
TEST(ImageFitTest, BoundaryCentresThePictureOnThePage)
{
    // The scale is the smaller of page width by picture width and page height by picture height,
    // and the rest is split evenly. For 600 x 800 on 210 x 297 the ratios are 0.35 and 0.37125;
    // 0.35 gives 210 x 280, and (297 - 280) / 2 puts it at y = 8.5. For 50 x 297 the ratios are
    // 4.2 and 1, so the size stays and x is (210 - 50) / 2 = 80.
    const struct {
        QSizeF page;
        QSizeF image;
        double dpi;
        const char *boundary;
        QRectF rect;
    } cases[] = {
        {{210, 297}, {1000, 1000}, 96, "0.000000 43.500000 210.000000 210.000000", {0, 43.5, 210, 210}},
        // Smaller pictures are enlarged to fill the width.
        {{210, 297}, {100, 50}, 96, "0.000000 96.000000 210.000000 105.000000", {0, 96, 210, 105}},
        {{210, 297}, {600, 800}, 96, "0.000000 8.500000 210.000000 280.000000", {0, 8.5, 210, 280}},
        // A tall picture fills the height and is centred across.
        {{210, 297}, {50, 297}, 96, "80.000000 0.000000 50.000000 297.000000", {80, 0, 50, 297}},
        // A landscape picture on its 297-wide page.
        {{297, 210}, {100, 50}, 96, "0.000000 30.750000 297.000000 148.500000", {0, 30.75, 297, 148.5}},
        // The resolution cancels out.
        {{210, 297}, {100, 50}, 300, "0.000000 96.000000 210.000000 105.000000", {0, 96, 210, 105}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.boundary);
        QRectF rect;
        // One call gives both results: the text as return value and the rectangle through the
        // third argument.
        EXPECT_EQ(GenerateImageOFDDocumentImp::calculateBoundary(c.page, c.image, rect, c.dpi).toStdString(),
                  c.boundary);
        // The rectangle is compared with a tolerance, as going through millimetres and a scale can
        // leave a rounding residue that six decimals would hide.
        EXPECT_NEAR(rect.x(), c.rect.x(), 1e-9);
        EXPECT_NEAR(rect.y(), c.rect.y(), 1e-9);
        EXPECT_NEAR(rect.width(), c.rect.width(), 1e-9);
        EXPECT_NEAR(rect.height(), c.rect.height(), 1e-9);
    }
}

TEST(ImageFitTest, ScaleAndNumberForm)
{
    // Pixels divided by the resolution are inches, times 25.4 are millimetres: 300 / 600 * 25.4 =
    // 12.7.
    EXPECT_DOUBLE_EQ(GenerateImageOFDDocumentImp::pxToMm(96, 96), 25.4);
    EXPECT_DOUBLE_EQ(GenerateImageOFDDocumentImp::pxToMm(300, 600), 12.7);
    // 96 pixels at 96 dpi are 25.4 mm: ten times that fits the width of a 254 x 508 page.
    EXPECT_EQ(GenerateImageOFDDocumentImp::calculateCTM({254, 508}, {96, 96}, 96),
              "10.000000 0.000000 0.000000 10.000000 0.000000 0.000000");
    QTransform matrix;
    QRectF rect;
    // The page ratios are 254 / 25.4 = 10 and 508 / 25.4 = 20, so 10 wins. The picture becomes 254
    // square and sits at y = (508 - 254) / 2 = 127. The offset is in the rectangle alone; the
    // matrix holds just the scale.
    GenerateImageOFDDocumentImp::calculateCTMAndBoundary({254, 508}, {96, 96}, 96, matrix, rect);
    EXPECT_EQ(matrix, QTransform::fromScale(10, 10));
    EXPECT_EQ(rect, QRectF(0, 127, 254, 254));
    // The order is m11, m12, m21, m22, dx, dy, and a large value is written out in full, without
    // an exponent.
    EXPECT_EQ(GenerateImageOFDDocumentImp::formatCTM(QTransform(1.5, 0, 0, -2, 3.25, 1e6)),
              "1.500000 0.000000 0.000000 -2.000000 3.250000 1000000.000000");

    // A rounding residue below zero is written as zero; real negatives keep their sign.
    EXPECT_EQ(GenerateImageOFDDocumentImp::formatNumber(-1e-14), "0.000000");
    EXPECT_EQ(GenerateImageOFDDocumentImp::formatNumber(-0.5), "-0.500000");

    // Numbers keep a decimal point and no grouping whatever the user's locale.
    const QLocale previous;
    // German writes a decimal comma and groups thousands with a dot, so 1234.25 formatted by the
    // default locale would no longer read as one plain number.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(GenerateImageOFDDocumentImp::formatBoundary(QRectF(0.5, 1234.25, 210, 105)),
              "0.500000 1234.250000 210.000000 105.000000");
    // The default locale belongs to the whole process, so it is put back for later tests. The
    // check above is an EXPECT, which does not return early and skip this.
    QLocale::setDefault(previous);
}

class GenerateImagePackageTest : public ::testing::Test {
protected:
    // Just joins the names; the file need not exist, which is how the tests name missing files and
    // targets.
    QString path(const QString &name) const { return dir.filePath(name); }

    // A picture saved in the temporary folder; its path.
    QString picture(const QString &name, int width, int height) const
    {
        const QString file = path(name);
        // EXPECT and not ASSERT, because gtest's fatal assertions need a function that returns
        // void. A subfolder in the name must have been created before.
        EXPECT_TRUE(savePicture(file, width, height)) << file.toStdString();
        return file;
    }

    // Keeps the order, which matters because the first picture decides the page.
    static std::vector<std::string> list(std::initializer_list<QString> paths)
    {
        std::vector<std::string> result;
        for (const QString &p : paths)
            result.push_back(p.toStdString());
        return result;
    }

    // A new folder for each test, as gtest builds a new fixture each time; it is removed together
    // with its contents when the fixture is destroyed.
    QTemporaryDir dir;
};

// The expected Document.xml. The page list is fixed at a single page, because several pictures do
// not add pages; the highest ID and the page box are what varies.
std::string documentXml(int maxUnitId, const char *physicalBox)
{
    // The first literal is wrapped in std::string so that the + signs join strings; two bare
    // literals cannot be added.
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\">\n"
                       "\t<ofd:CommonData>\n"
                       "\t\t<ofd:MaxUnitID>") +
           std::to_string(maxUnitId) +
           "</ofd:MaxUnitID>\n"
           "\t\t<ofd:PageArea>\n"
           "\t\t\t<ofd:PhysicalBox>" +
           physicalBox +
           "</ofd:PhysicalBox>\n"
           "\t\t</ofd:PageArea>\n"
           "\t\t<ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes>\n"
           "\t</ofd:CommonData>\n"
           "\t<ofd:Pages>\n"
           "\t\t<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\" />\n"
           "\t</ofd:Pages>\n"
           "</ofd:Document>\n";
}

// The expected page. An image object draws a unit square, so the CTM carries the picture's width
// and height in millimetres and the Boundary places it. Layer and object have the fixed IDs 2 and
// 3, which follow the page's 1, so resources start at 4.
std::string contentXml(const char *ctm, const char *boundary, int resourceId)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\">\n"
                       "\t<ofd:Content>\n"
                       "\t\t<ofd:Layer ID=\"2\">\n"
                       "\t\t\t<ofd:ImageObject BlendMode=\"Normal\" ID=\"3\" CTM=\"") +
           ctm + "\" Boundary=\"" + boundary + "\" ResourceID=\"" + std::to_string(resourceId) +
           "\" />\n"
           "\t\t</ofd:Layer>\n"
           "\t</ofd:Content>\n"
           "</ofd:Page>\n";
}

// (ID, Format, MediaFile) of each resource.
std::string resXml(std::initializer_list<std::tuple<int, const char *, const char *>> media)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<ofd:Res xmlns:ofd=\"http://www.ofdspec.org/2016\" BaseLoc=\"Res\">\n"
                       "\t<ofd:MultiMedias>\n";
    // Entries follow the order of the arguments. The file names are bare, since BaseLoc already
    // names the Res folder.
    for (const auto &[id, format, file] : media)
        text += "\t\t<ofd:MultiMedia ID=\"" + std::to_string(id) + "\" Type=\"Image\" Format=\"" + format +
                "\">\n\t\t\t<ofd:MediaFile>" + file + "</ofd:MediaFile>\n\t\t</ofd:MultiMedia>\n";
    return text + "\t</ofd:MultiMedias>\n</ofd:Res>\n";
}

TEST_F(GenerateImagePackageTest, OnePictureOnAPortraitPage)
{
    // A square picture counts as portrait: the page below is 210 x 297.
    const QString image = picture("square.png", 1000, 1000);
    const QString target = path("picture.ofd");
    // ASSERT, as everything below reads the package this call writes.
    ASSERT_TRUE(ofd::writeImagePackage(target.toStdString(), list({image})));

    const std::set<std::string> expected = {"OFD.xml",
                                            "Doc_0/",
                                            "Doc_0/Document.xml",
                                            "Doc_0/DocumentRes.xml",
                                            "Doc_0/Res/",
                                            "Doc_0/Res/square.png",
                                            "Doc_0/Pages/",
                                            "Doc_0/Pages/Page_0/",
                                            "Doc_0/Pages/Page_0/Content.xml"};
    // Compares the full set, folders included, so a stray extra entry fails just as a missing one
    // does.
    EXPECT_EQ(entryNames(target), expected);
    // The picture is copied in byte for byte, not encoded again.
    EXPECT_EQ(entryText(target, "Doc_0/Res/square.png"), marvane::test::readFileBytes(image));
    EXPECT_EQ(entryText(target, "Doc_0/Document.xml"), documentXml(4, "0 0 210 297"));
    EXPECT_EQ(entryText(target, "Doc_0/DocumentRes.xml"), resXml({{4, "PNG", "square.png"}}));
    // The scale is 210 / 1000 = 0.21, so the side is 210 and y is (297 - 210) / 2 = 43.5. The
    // zeros of this CTM are written as a plain 0, unlike the output of formatCTM.
    EXPECT_EQ(entryText(target, "Doc_0/Pages/Page_0/Content.xml"),
              contentXml("210.000000 0 0 210.000000 0 0", "0.000000 43.500000 210.000000 210.000000", 4));
    EXPECT_NE(entryText(target, "OFD.xml").find("<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>"),
              std::string::npos);
}

TEST_F(GenerateImagePackageTest, LandscapePictureGetsALandscapePage)
{
    // Wider than high, so the page is turned to 297 x 210. The ratios are 1.485 and 2.1; 1.485
    // gives a height of 148.5 and y = (210 - 148.5) / 2 = 30.75.
    const QString image = picture("wide.jpg", 200, 100);
    const QString target = path("wide.ofd");
    ASSERT_TRUE(ofd::writeImagePackage(target.toStdString(), list({image})));

    EXPECT_EQ(entryText(target, "Doc_0/Document.xml"), documentXml(4, "0 0 297 210"));
    // The format is the file's suffix in capitals, hence JPG and not JPEG.
    EXPECT_EQ(entryText(target, "Doc_0/DocumentRes.xml"), resXml({{4, "JPG", "wide.jpg"}}));
    EXPECT_EQ(entryText(target, "Doc_0/Pages/Page_0/Content.xml"),
              contentXml("297.000000 0 0 148.500000 0 0", "0.000000 30.750000 297.000000 148.500000", 4));
}

TEST_F(GenerateImagePackageTest, PictureWithoutSuffixHasAnEmptyFormat)
{
    const QString image = picture("photo.png", 30, 40);
    // Renamed after saving, so the bytes are still a PNG picture. The package is made all the
    // same, which shows that the suffix feeds the Format attribute and does not decide what counts
    // as a picture.
    ASSERT_TRUE(QFile::rename(image, path("photo")));
    const QString target = path("photo.ofd");
    ASSERT_TRUE(ofd::writeImagePackage(target.toStdString(), list({path("photo")})));
    EXPECT_EQ(entryText(target, "Doc_0/DocumentRes.xml"), resXml({{4, "", "photo"}}));
    EXPECT_EQ(entryText(target, "Doc_0/Res/photo"), marvane::test::readFileBytes(path("photo")));
}

TEST_F(GenerateImagePackageTest, SeveralPicturesShowTheFirstAndListEveryCopy)
{
    const QString first = picture("a.png", 100, 50);
    const QString second = picture("b.bmp", 10, 80);
    // The second a.png needs a folder of its own. Its size differs from the first one's, so the
    // two files differ in bytes and the check on Res/a.png can tell which was kept.
    QDir(dir.path()).mkdir("other");
    const QString sameName = picture("other/a.png", 7, 7);
    const QString target = path("several.ofd");
    // The call succeeds although one path is missing and one name is taken twice; it is enough
    // that the first picture is good.
    ASSERT_TRUE(ofd::writeImagePackage(target.toStdString(),
                                       list({first, path("missing.png"), second, sameName})));

    // Every object has its own ID (layer 2, image object 3, then one per picture) and MaxUnitID is the largest.
    // The missing file is skipped; the copy of the second a.png is refused, so the first picture's bytes
    // stay in the package and the parts stay as the last picture that was added left them.
    EXPECT_EQ(entryText(target, "Doc_0/DocumentRes.xml"), resXml({{4, "PNG", "a.png"}, {5, "BMP", "b.bmp"}}));
    EXPECT_EQ(entryText(target, "Doc_0/Res/a.png"), marvane::test::readFileBytes(first));
    EXPECT_EQ(entryText(target, "Doc_0/Res/b.bmp"), marvane::test::readFileBytes(second));
    // The page and the fit come from the first picture, and the page shows that picture.
    EXPECT_EQ(entryText(target, "Doc_0/Pages/Page_0/Content.xml"),
              contentXml("297.000000 0 0 148.500000 0 0", "0.000000 30.750000 297.000000 148.500000", 4));
    EXPECT_EQ(entryText(target, "Doc_0/Document.xml"), documentXml(5, "0 0 297 210"));
}

TEST_F(GenerateImagePackageTest, NoPictureNoPackage)
{
    // Named like a picture but holding plain text, so a check of the suffix would let it through.
    QFile text(path("notes.png"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("these are words, not pixels");
    text.close();
    QFile truncated(path("truncated.png"));
    ASSERT_TRUE(truncated.open(QIODevice::WriteOnly));
    // The inner call also creates whole.png, which the last case needs. A PNG starts with an
    // 8-byte signature and a 25-byte header chunk, 33 bytes together, so the first 40 bytes still
    // tell format and size but hold no complete pixel data.
    truncated.write(QByteArray::fromStdString(marvane::test::readFileBytes(picture("whole.png", 64, 64))).left(40));
    truncated.close();
    // A folder with a picture's name: the path exists, so a test for existence alone would accept
    // it.
    QDir(dir.path()).mkdir("folder.png");

    const QString existing = path("existing.ofd");
    // A real package at the target path, whose bytes are remembered to show that a failed call
    // does not touch it.
    ASSERT_TRUE(ofd::writeEmptyPackage(existing.toStdString()));
    const std::string before = marvane::test::readFileBytes(existing);

    const struct {
        const char *name;
        std::vector<std::string> images;
    } cases[] = {
        {"empty list", {}},
        {"text file", list({path("notes.png")})},
        {"truncated picture", list({path("truncated.png")})},
        {"missing file", list({path("missing.png")})},
        {"folder", list({path("folder.png")})},
        {"first is not a picture", list({path("notes.png"), path("whole.png")})},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Created anew for each case, so leftovers can be put down to the case that made them.
        TemporaryFolderRedirect temporary;
        EXPECT_FALSE(ofd::writeImagePackage(path("new.ofd").toStdString(), c.images));
        EXPECT_FALSE(ofd::writeImagePackage(existing.toStdString(), c.images));
        EXPECT_TRUE(temporary.leftovers().isEmpty());
    }
    // Checked after the loop, so it covers the attempts of each case at once.
    EXPECT_FALSE(QFileInfo::exists(path("new.ofd")));
    EXPECT_EQ(marvane::test::readFileBytes(existing), before);
}

TEST_F(GenerateImagePackageTest, UnwritableTargetFailsAndLeavesNoTemporaryFolder)
{
    // The picture is valid, so the failure comes from the target, whose parent folder does not
    // exist. The last check shows that the folder is not created on the way.
    const QString image = picture("square.png", 20, 20);
    TemporaryFolderRedirect temporary;
    EXPECT_FALSE(ofd::writeImagePackage(path("missing/picture.ofd").toStdString(), list({image})));
    EXPECT_TRUE(temporary.leftovers().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(path("missing")));
}

TEST_F(GenerateImagePackageTest, AddImageRefusesMissingFilesAndDuplicateNames)
{
    GenerateImageOFDDocumentImp generator;
    // The package is started first, since addImage puts its copy into it.
    ASSERT_TRUE(generator.generateNewOFD(path("direct.ofd")));
    const QString image = picture("pic.png", 8, 8);

    EXPECT_FALSE(generator.addImage(path("absent.png")));
    // A missing file is turned away before it is counted, unlike the repeated name below.
    EXPECT_EQ(generator.getImageCount(), 0);
    EXPECT_TRUE(generator.addImage(image));
    // A second copy under the same name is refused, yet counted: the resource list names every try.
    EXPECT_FALSE(generator.addImage(image));
    EXPECT_EQ(generator.getImageCount(), 2);
    // The list holds the source paths as they were passed in, not the names of the copies inside
    // the package.
    EXPECT_EQ(generator.getImagePaths(), QStringList({image, image}));
}

}  // namespace
