// Parts a page names that the package holds but can no longer give (its file cut short, overwritten or changed
// in place after the open, so that their bytes are no longer those of their records): the page is drawn without
// them, its render is marked incomplete and the part is logged at WARN by its name. A part the package does not
// hold at all stays a missing part (LongLocationsTest).
#include <filesystem>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include "IDocument.h"
#include "IFileHandler.h"
#include "IPage.h"
#include "LogLines.h"
#include "RawZip.h"
#include "RenderControl.h"
#include "RenderOptions.h"
#include "TestSupport.h"

using namespace marvane::test;

namespace {

struct Drawn {
    QImage image;
    bool incomplete = false;
};

Drawn draw(ofd::IDocument &document, int page)
{
    ofd::RenderControl control;
    Drawn drawn;
    drawn.image = document.findPageByNo(page)->renderControlled(QSize(210, 297), RenderOptions(), control);
    drawn.incomplete = control.isIncomplete();
    return drawn;
}

bool blank(const QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != 0)
                return false;
        }
    }
    return true;
}

// The page drawn blank (it holds nothing but the lost part's), marked incomplete, and the lost part logged at WARN
// in the line given.
void expectDrawnBlankWithout(const Drawn &drawn, const std::string &loggedLine)
{
    ASSERT_FALSE(drawn.image.isNull());
    EXPECT_TRUE(drawn.incomplete);
    EXPECT_TRUE(blank(drawn.image));
    const std::string logged = newLogLines();
    EXPECT_NE(logged.find("WARN"), std::string::npos) << logged;
    EXPECT_NE(logged.find(loggedLine), std::string::npos) << logged;
}

void cutToHalf(const QString &path)
{
    const std::filesystem::path file = path.toStdString();
    std::filesystem::resize_file(file, std::filesystem::file_size(file) / 2);
}

// A copy of the corpus file, opened from the copy.
std::unique_ptr<ofd::IFileHandler> openCopy(const QString &corpusFile, const QString &copy)
{
    EXPECT_TRUE(QFile::copy(corpusPath(corpusFile), copy));
    std::unique_ptr<ofd::IFileHandler> handler(ofd::GetOFDObject());
    EXPECT_TRUE(handler->openFile(copy.toStdString()));
    return handler;
}

}  // namespace

// jpeg_images.ofd holds page 1's picture in its first half and page 2's in its second.
TEST(LostParts, APictureCutOffAfterTheOpenLeavesItsPageIncompleteAndIsLogged)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("copy.ofd");
    const std::unique_ptr<ofd::IFileHandler> handler = openCopy("ofd/jpeg_images.ofd", path);
    ASSERT_NE(handler->getCurrDoc(), nullptr);
    ofd::IDocument &document = *handler->getCurrDoc();
    const Drawn first = draw(document, 0);
    ASSERT_FALSE(first.image.isNull());
    EXPECT_FALSE(first.incomplete);
    EXPECT_FALSE(blank(first.image));

    cutToHalf(path);
    newLogLines();
    const Drawn again = draw(document, 0);
    EXPECT_FALSE(again.incomplete) << "its picture lies in the half that is left";
    EXPECT_EQ(again.image, first.image);
    expectDrawnBlankWithout(draw(document, 1), "Image_8.JPEG cannot be read");
}

TEST(LostParts, ATemplatePageCutOffAfterTheOpenLeavesItsPageIncompleteAndUnreadable)
{
    const std::string ns = R"( xmlns:ofd="http://www.ofdspec.org/2016")";
    const std::string square = R"(<ofd:Layer ID="3"><ofd:PathObject ID="4" Boundary="0 0 100 100" Fill="true">)"
                               R"(<ofd:AbbreviatedData>M 0 0 L 100 0 L 100 100 C</ofd:AbbreviatedData>)"
                               R"(</ofd:PathObject></ofd:Layer>)";
    // Stored, and long enough to reach past the middle of the file; an entry after it keeps it out of the bytes
    // the open read last (the end of the file, where the directory lies).
    const std::string templatePage = "<ofd:Page" + ns + "><ofd:Content>" + square + "</ofd:Content><!--" +
                                     std::string(150000, 'x') + "--></ofd:Page>";
    const ZipEntries entries = {
        {"OFD.xml", R"(<ofd:OFD)" + ns + R"( Version="1.0"><ofd:DocBody><ofd:DocRoot>Doc_0/Document.xml)"
                    R"(</ofd:DocRoot></ofd:DocBody></ofd:OFD>)"},
        {"Doc_0/Document.xml",
         "<ofd:Document" + ns + R"(><ofd:CommonData><ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox>)"
                                R"(</ofd:PageArea><ofd:TemplatePage ID="1" BaseLoc="Tpls/Tpl_0/Content.xml"/>)"
                                R"(</ofd:CommonData><ofd:Pages><ofd:Page ID="10" BaseLoc="Pages/Page_0/Content.xml"/>)"
                                R"(<ofd:Page ID="11" BaseLoc="Pages/Page_1/Content.xml"/></ofd:Pages></ofd:Document>)"},
        {"Doc_0/Pages/Page_0/Content.xml", "<ofd:Page" + ns + "><ofd:Content>" + square + "</ofd:Content></ofd:Page>"},
        {"Doc_0/Pages/Page_1/Content.xml", "<ofd:Page" + ns + R"(><ofd:Template TemplateID="1"/></ofd:Page>)"},
        {"Doc_0/Tpls/Tpl_0/Content.xml", templatePage},
        {"Doc_0/Tpls/Tpl_1/Unused.bin", std::string(100000, 'y')},
    };
    QTemporaryDir folder;
    const QString path = folder.filePath("template.ofd");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        const std::string zip = buildZip(entries, ZipMethod::Store);
        ASSERT_EQ(file.write(zip.data(), qint64(zip.size())), qint64(zip.size()));
    }
    std::unique_ptr<ofd::IFileHandler> handler(ofd::GetOFDObject());
    ASSERT_TRUE(handler->openFile(path.toStdString()));
    ofd::IDocument &document = *handler->getCurrDoc();
    const Drawn first = draw(document, 0);
    EXPECT_FALSE(first.incomplete);
    EXPECT_FALSE(blank(first.image));

    cutToHalf(path);
    newLogLines();
    const Drawn second = draw(document, 1);
    ASSERT_FALSE(second.image.isNull());
    EXPECT_TRUE(second.incomplete);
    EXPECT_TRUE(blank(second.image)) << "drawn without its template page";
    EXPECT_EQ(document.unreadablePages(), std::vector<int>{1});
    const std::string logged = newLogLines();
    EXPECT_NE(logged.find("WARN"), std::string::npos) << logged;
    EXPECT_NE(logged.find("Tpls/Tpl_0/Content.xml cannot be read"), std::string::npos) << logged;
}

// eleven_pages_font.ofd begins with its one embedded font file, deflated: bytes overwritten in its middle after
// the open leave a stream that does not inflate.
TEST(LostParts, AFontFileDamagedAfterTheOpenLeavesItsPagesIncompleteAndIsLogged)
{
    QTemporaryDir folder;
    const QString path = folder.filePath("copy.ofd");
    const std::unique_ptr<ofd::IFileHandler> handler = openCopy("ofd/eleven_pages_font.ofd", path);
    ASSERT_NE(handler->getCurrDoc(), nullptr);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.seek(50000));
        const QByteArray noise(20000, '\x5a');
        ASSERT_EQ(file.write(noise), noise.size());
    }
    newLogLines();
    const Drawn drawn = draw(*handler->getCurrDoc(), 0);
    ASSERT_FALSE(drawn.image.isNull());
    EXPECT_TRUE(drawn.incomplete);
    const std::string logged = newLogLines();
    EXPECT_NE(logged.find("font file Doc_1/Res/font_1.otf cannot be read"), std::string::npos) << logged;
}

// A font file whose directory record declares more than one part may hold is refused unread: its pages are drawn
// without it and marked incomplete, and the log says it was refused for its size, naming it and the size, not
// that the package holds it damaged.
TEST(LostParts, AFontFileRefusedForItsSizeIsLoggedAsSuch)
{
    std::string zip = readFileBytes(corpusPath("ofd/eleven_pages_font.ofd"));
    ASSERT_TRUE(claimSizes(zip, "Doc_1/Res/font_1.otf", 0xFFFFFFF0u));
    QTemporaryDir folder;
    const QString path = folder.filePath("claims.ofd");
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(zip.data(), qint64(zip.size())), qint64(zip.size()));
    }
    std::unique_ptr<ofd::IFileHandler> handler(ofd::GetOFDObject());
    ASSERT_TRUE(handler->openFile(path.toStdString()));
    ASSERT_NE(handler->getCurrDoc(), nullptr);
    newLogLines();
    const Drawn drawn = draw(*handler->getCurrDoc(), 0);
    ASSERT_FALSE(drawn.image.isNull());
    EXPECT_TRUE(drawn.incomplete);
    const std::string logged = newLogLines();
    EXPECT_NE(logged.find("font file Doc_1/Res/font_1.otf not read: refused for its size, it declares 4294967280 bytes"),
              std::string::npos)
        << logged;
    EXPECT_EQ(logged.find("damaged or cut short"), std::string::npos) << logged;
}

namespace {

const std::string kNs = R"( xmlns:ofd="http://www.ofdspec.org/2016")";

// A package of one page holding a filled square at `x`, its page content stored or deflated at level 0 (whose
// bytes, changed in place, still inflate: only its checksum tells).
std::string squarePackage(int x, marvane::test::RawZip::Method method, int level = 0)
{
    const std::string square = R"(<ofd:Layer ID="3"><ofd:PathObject ID="4" Boundary=")" + std::to_string(x) +
                               R"( 0 100 100" Fill="true"><ofd:AbbreviatedData>M 0 0 L 100 0 L 100 100 C)"
                               R"(</ofd:AbbreviatedData></ofd:PathObject></ofd:Layer>)";
    marvane::test::RawZip zip;
    zip.add("OFD.xml", R"(<ofd:OFD)" + kNs + R"( Version="1.0"><ofd:DocBody><ofd:DocRoot>Doc_0/Document.xml)"
                       R"(</ofd:DocRoot></ofd:DocBody></ofd:OFD>)");
    zip.add("Doc_0/Document.xml",
            "<ofd:Document" + kNs + R"(><ofd:CommonData><ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox>)"
                                    R"(</ofd:PageArea></ofd:CommonData><ofd:Pages>)"
                                    R"(<ofd:Page ID="10" BaseLoc="Pages/Page_0/Content.xml"/></ofd:Pages></ofd:Document>)");
    zip.add("Doc_0/Pages/Page_0/Content.xml",
            "<ofd:Page" + kNs + "><ofd:Content>" + square + "</ofd:Content></ofd:Page>", method, level);
    zip.finish(zip.all());
    return zip.bytes;
}

std::unique_ptr<ofd::IFileHandler> openWritten(const QString &path, const std::string &zip)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(zip.data(), qint64(zip.size())), qint64(zip.size()));
    file.close();
    std::unique_ptr<ofd::IFileHandler> handler(ofd::GetOFDObject());
    EXPECT_TRUE(handler->openFile(path.toStdString()));
    return handler;
}

}  // namespace

// A page's content changed in place after the open, stored or deflated, its bytes still making a page (the square
// moved): the page is drawn without it, marked incomplete, and the part logged at WARN by name, as a part cut
// off is; what the changed bytes say is never drawn.
TEST(LostParts, APageChangedInPlaceAfterTheOpenIsIncompleteAndNeverDrawnAsChanged)
{
    using Method = marvane::test::RawZip::Method;
    for (const Method method : {Method::Store, Method::Deflate}) {
        SCOPED_TRACE(method == Method::Store ? "stored" : "deflated");
        QTemporaryDir folder;
        const QString path = folder.filePath("square.ofd");
        const std::string zip = squarePackage(0, method);
        const std::unique_ptr<ofd::IFileHandler> handler = openWritten(path, zip);
        ASSERT_NE(handler->getCurrDoc(), nullptr);
        // The same package with the square at 100: the same sizes, another checksum.
        const std::string moved = squarePackage(1, method);
        ASSERT_EQ(moved.size(), zip.size());
        ASSERT_TRUE(marvane::test::overwriteInPlace(path.toStdString(), moved));
        newLogLines();
        expectDrawnBlankWithout(draw(*handler->getCurrDoc(), 0), "package part Doc_0/Pages/Page_0/Content.xml is damaged");
    }
}

// A package overwritten in place with another package of the same names after the open, before its page is
// read: the page is never drawn as the other package's.
TEST(LostParts, APackageOverwrittenInPlaceWithAnotherIsNeverDrawnAsTheOther)
{
    using Method = marvane::test::RawZip::Method;
    QTemporaryDir folder;
    const QString path = folder.filePath("first.ofd");
    const std::unique_ptr<ofd::IFileHandler> handler = openWritten(path, squarePackage(0, Method::Deflate, 6));
    ASSERT_NE(handler->getCurrDoc(), nullptr);
    ASSERT_TRUE(marvane::test::overwriteInPlace(path.toStdString(), squarePackage(110, Method::Store) + "tail"));
    const Drawn drawn = draw(*handler->getCurrDoc(), 0);
    ASSERT_FALSE(drawn.image.isNull());
    EXPECT_TRUE(drawn.incomplete);
    EXPECT_TRUE(blank(drawn.image)) << "the other package's square is not this one's";
}
