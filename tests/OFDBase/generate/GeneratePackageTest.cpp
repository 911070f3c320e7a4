// The empty one-page package: its entries, the exact text of its parts, replacing a file, and failing cleanly
// where the package cannot be written.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "Generate/GenerateOFDDocumentImp.h"
#include "Generate/PackageGeneration.h"
#include "GenerateTestSupport.h"
#include "TestSupport.h"

using namespace generate_test;

namespace {

// entryText hands back raw bytes, so each tab, the blank before "/>" and the final newline count
// in the comparison. The empty DocID keeps the text the same on every run, and DocRoot has to name
// the Document.xml entry listed in kEmptyPackageEntries.
const std::string kOfdXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ofd:OFD xmlns:ofd=\"http://www.ofdspec.org/2016\" DocType=\"OFD\" Version=\"1.3\">\n"
    "\t<ofd:DocBody>\n"
    "\t\t<ofd:DocInfo>\n"
    "\t\t\t<ofd:DocID />\n"
    "\t\t</ofd:DocInfo>\n"
    "\t\t<ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot>\n"
    "\t</ofd:DocBody>\n"
    "</ofd:OFD>\n";

// MaxUnitID equals the ID of the only page. BaseLoc is relative to the folder of this part: Doc_0/
// plus Pages/Page_0/Content.xml gives the third part's entry name.
const std::string kDocumentXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ofd:Document xmlns:ofd=\"http://www.ofdspec.org/2016\">\n"
    "\t<ofd:CommonData>\n"
    "\t\t<ofd:MaxUnitID>1</ofd:MaxUnitID>\n"
    "\t\t<ofd:PageArea>\n"
    "\t\t\t<ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox>\n"
    "\t\t</ofd:PageArea>\n"
    "\t</ofd:CommonData>\n"
    "\t<ofd:Pages>\n"
    "\t\t<ofd:Page ID=\"1\" BaseLoc=\"Pages/Page_0/Content.xml\" />\n"
    "\t</ofd:Pages>\n"
    "</ofd:Document>\n";

const std::string kContentXml =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ofd:Page xmlns:ofd=\"http://www.ofdspec.org/2016\" />\n";

// The zip wrapper files every entry under its folders, so the folders appear as entries of their own.
const std::set<std::string> kEmptyPackageEntries = {
    "OFD.xml", "Doc_0/", "Doc_0/Document.xml", "Doc_0/Pages/", "Doc_0/Pages/Page_0/",
    "Doc_0/Pages/Page_0/Content.xml"};

// GoogleTest builds a new fixture for every test, so each one starts with its own empty folder,
// which goes away with the fixture.
class GeneratePackageTest : public ::testing::Test {
protected:
    // Only joins the names; nothing is created on disk, so a test can also name targets that do
    // not exist.
    QString path(const QString &name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

TEST_F(GeneratePackageTest, EmptyPackageHoldsTheThreePartsWordForWord)
{
    const QString target = path("new.ofd");
    ASSERT_TRUE(ofd::writeEmptyPackage(target.toStdString()));

    EXPECT_EQ(entryNames(target), kEmptyPackageEntries);
    EXPECT_EQ(entryText(target, "OFD.xml"), kOfdXml);
    EXPECT_EQ(entryText(target, "Doc_0/Document.xml"), kDocumentXml);
    EXPECT_EQ(entryText(target, "Doc_0/Pages/Page_0/Content.xml"), kContentXml);
}

TEST_F(GeneratePackageTest, PathsWithChineseNamesAndBlanks)
{
    // The parent folder has to be made first: a missing one makes the write fail, as the
    // unwritable targets below show.
    QDir(dir.path()).mkdir(QStringLiteral("新 文件夹"));
    const QString target = path(QStringLiteral("新 文件夹/空白 文档.ofd"));
    ASSERT_TRUE(ofd::writeEmptyPackage(target.toStdString()));
    EXPECT_EQ(entryText(target, "OFD.xml"), kOfdXml);
}

TEST_F(GeneratePackageTest, ReplacesAnExistingFile)
{
    const QString target = path("existing.ofd");
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("not a package at all, and rather longer than nothing");
    // Closing flushes the buffered bytes, so the foreign content really is on disk before the
    // package is written over it.
    old.close();

    ASSERT_TRUE(ofd::writeEmptyPackage(target.toStdString()));
    EXPECT_EQ(entryNames(target), kEmptyPackageEntries);
    const std::string first = marvane::test::readFileBytes(target);

    // Writing again over the package gives the same package, not one with doubled entries.
    ASSERT_TRUE(ofd::writeEmptyPackage(target.toStdString()));
    EXPECT_EQ(entryNames(target), kEmptyPackageEntries);
    EXPECT_EQ(entryText(target, "Doc_0/Document.xml"), kDocumentXml);
    // entryNames returns a set, in which doubled names would collapse, so the length is what shows
    // them. Zip headers store modification times in fields of fixed width, so two writes may
    // differ in bytes yet agree in length.
    EXPECT_EQ(marvane::test::readFileBytes(target).size(), first.size());
}

TEST_F(GeneratePackageTest, UnwritableTargetsFailAndLeaveNothingBehind)
{
    QDir(dir.path()).mkdir("a-folder");
    const struct {
        const char *name;
        QString target;
    } cases[] = {
        {"folder that does not exist", path("missing/new.ofd")},
        {"target is a folder", path("a-folder")},
        {"empty path", QString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so what one case leaves behind is not counted against the next,
        // and TMPDIR is restored at the end of each round.
        TemporaryFolderRedirect temporary;
        EXPECT_FALSE(ofd::writeEmptyPackage(c.target.toStdString()));
        EXPECT_TRUE(temporary.leftovers().isEmpty()) << temporary.leftovers().join(", ").toStdString();
    }
    EXPECT_FALSE(QFileInfo::exists(path("missing")));
    EXPECT_TRUE(QFileInfo(path("a-folder")).isDir());
    EXPECT_TRUE(QDir(path("a-folder")).isEmpty());
    // Nothing else appeared beside the targets (libzip writes through a temporary file next to its target).
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"a-folder"});
}

TEST_F(GeneratePackageTest, NoTemporaryFolderMeansNoPackage)
{
    // The fixture's folder was made before the redirect and stays writable, so the failure below
    // comes from the temporary folder and not from the target.
    TemporaryFolderRedirect temporary(false);
    const QString target = path("new.ofd");
    EXPECT_FALSE(ofd::writeEmptyPackage(target.toStdString()));
    EXPECT_FALSE(QFileInfo::exists(target));

    GenerateOFDDocumentImp generator;
    EXPECT_TRUE(generator.workingFolder().isEmpty());
    // A null QString equals an empty one, so either passes here.
    EXPECT_EQ(generator.createOFDStructure(), QString());
}

TEST_F(GeneratePackageTest, GeneratorLifetime)
{
    // Declared outside the block so that the path outlives the generator and its removal can be
    // checked afterwards.
    QString working;
    {
        GenerateOFDDocumentImp generator;
        working = generator.workingFolder();
        ASSERT_FALSE(working.isEmpty());
        // Zipping before a target was given is refused.
        EXPECT_FALSE(generator.save());
        ASSERT_TRUE(generator.generateNewOFD(path("later.ofd")));
        EXPECT_EQ(generator.getOutputPath(), path("later.ofd"));
        EXPECT_TRUE(QFileInfo::exists(working + "/Doc_0/Pages/Page_0/Content.xml"));
        EXPECT_TRUE(generator.save());
    }
    // The generator's destructor removes the working folder, while the saved package stays.
    EXPECT_FALSE(QFileInfo::exists(working));
    EXPECT_EQ(entryNames(path("later.ofd")), kEmptyPackageEntries);
}

}  // namespace
