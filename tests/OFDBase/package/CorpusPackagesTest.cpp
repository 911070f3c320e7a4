/*
 * Checks the package reader against a corpus of OFD files on disk, from opening the zip to the
 * parsed root and its document bodies. Three tests go through a helper that opens a package and
 * parses its root in one step; the last works on the archive alone and compares two ways of
 * reading a part. The two corpus-wide tests list the directory at run time and skip the names held
 * as broken, which have a test of their own. A new corpus file is therefore picked up without a
 * code change, but one with signatures must also be added to the signed list.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "PosixTime.h"
#include "TestSupport.h"
#include "package/OFD.h"
#include "package/OFDArchive.h"

namespace {

// The two fail at different stages: the first does not open as a zip, the second opens but has no
// root to parse.
const QStringList kBroken = {"not_a_zip.ofd", "missing_ofd_xml.ofd"};
// The real documents that carry seals or signatures (MANIFEST.tsv).
const QStringList kSigned = {"seal_v1_outlines.ofd", "seal_v4.ofd", "seal_v4_annots_attachments.ofd",
                             "sign_raw_sm2.ofd", "two_seals.ofd", "riding_seal.ofd"};

// Bare file names sorted by name, so callers put the directory back in front. A missing directory
// gives an empty list, not an error.
QStringList corpusPackages()
{
    QDir dir(marvane::test::corpusDir() + "/ofd");
    return dir.entryList({"*.ofd"}, QDir::Files, QDir::Name);
}

// Opens a package the way the document reader does (write mode, nothing ever written) and reads its root.
struct OpenedPackage {
    std::shared_ptr<ofd::ZipArchive> archive = ofd::OFDArchive::getOFDArchive();
    ofd::OFD root;
    bool opened = false;
    bool parsed = false;

    // A failed open leaves `parsed` false and `root` as constructed, so `parsed` implies `opened`
    // and a test may assert on `parsed` alone.
    explicit OpenedPackage(const QString &path)
    {
        opened = archive->openZip(path.toStdString(), ofd::ZipArchive::Write);
        if (opened)
            parsed = root.loadStream(archive->fetchString(root.getXmlFileName()));
    }
};

TEST(CorpusPackages, EveryRootNamesItsDocumentsAndSignatureLists)
{
    const QStringList names = corpusPackages();
    // Guards against a wrong corpus path, with which the loop below would run zero times and pass.
    ASSERT_GE(names.size(), 20);
    for (const QString &name : names) {
        if (kBroken.contains(name))
            continue;
        SCOPED_TRACE(name.toStdString());
        const QString path = marvane::test::corpusPath("ofd/" + name);
        // Used twice: compared with the file after reading, and fed to the in-memory open below.
        const std::string before = marvane::test::readFileBytes(path);
        {
            // The inner block destroys the package before the file is read again, so a write made
            // on closing would show up too.
            OpenedPackage package(path);
            ASSERT_TRUE(package.opened);
            ASSERT_TRUE(package.parsed);
            ASSERT_FALSE(package.root.getDocBodies().empty());
            for (ofd::DocBody *body : package.root.getDocBodies()) {
                const ofd::ST_Loc docRoot = body->getDocRoot();
                ASSERT_TRUE(docRoot.isValid());
                EXPECT_TRUE(package.archive->hasFiles(docRoot.getOriginalLocPath())) << docRoot.getOriginalLocPath();
                EXPECT_FALSE(package.archive->fetchString(docRoot.getOriginalLocPath()).empty());
                const ofd::ST_Loc signatures = body->getSignatures();
                // Checked in both directions: helloworld.ofd is not in `kSigned`, so a signature
                // list there fails just as a missing one in seal_v4.ofd does. Each body of a
                // package has to agree.
                EXPECT_EQ(signatures.isValid(), kSigned.contains(name));
                if (signatures.isValid()) {
                    EXPECT_TRUE(package.archive->hasFiles(signatures.getOriginalLocPath()));
                }
            }
        }
        EXPECT_EQ(marvane::test::readFileBytes(path), before) << "reading never writes";

        // The same package from bytes.
        auto fromBytes = ofd::OFDArchive::getOFDArchive();
        ASSERT_TRUE(fromBytes->openZipStream(std::vector<unsigned char>(before.begin(), before.end()),
                                             ofd::ZipArchive::Write));
        ofd::OFD root;
        EXPECT_TRUE(root.loadStream(fromBytes->fetchString("/OFD.xml")));
        EXPECT_FALSE(root.getDocBodies().empty());
    }
}

TEST(CorpusPackages, DocumentInformationReadsAsWritten)
{
    OpenedPackage hello(marvane::test::corpusPath("ofd/helloworld.ofd"));
    ASSERT_TRUE(hello.parsed);
    const ofd::CT_DocInfo info = hello.root.getDocBody()->getDocInfo();
    EXPECT_EQ(hello.root.getVersion(), "1.0");
    EXPECT_EQ(info.getDocID(), "220c5913ebfe4f6e8070dabd3647f157");
    EXPECT_EQ(info.getCreator(), "OFD R&W");
    EXPECT_EQ(info.getCreatorVersion(), "1.5.5");
    // The stored number is turned back into a day, so the time of day is not checked.
    EXPECT_EQ(PosixTime::int64_t2date(static_cast<long long>(info.getCreationDate())), "2020-09-21");
    EXPECT_EQ(info.getModDate(), 0u);

    OpenedPackage custom(marvane::test::corpusPath("ofd/path_unstd.ofd"));
    ASSERT_TRUE(custom.parsed);
    const auto datas = custom.root.getDocBody()->getDocInfo().getCustomDatas();
    EXPECT_EQ(datas.size(), 12u);
    EXPECT_EQ(datas.at("元数据名称_2"), "立案决定书");
    EXPECT_EQ(custom.root.getDocBody()->getDocInfo().getAuthor(), "Administrator");

    OpenedPackage chinese(marvane::test::corpusPath("ofd/chinese_dir.ofd"));
    // Asserts `opened` and not `parsed`, since only the archive's entry names matter here.
    ASSERT_TRUE(chinese.opened);
    EXPECT_TRUE(chinese.archive->hasFiles("/Doc_0/Res/这是一个中文目录/数据文件.txt")) << "UTF-8 entry names";

    OpenedPackage wps(marvane::test::corpusPath("ofd/jpeg_images.ofd"));
    ASSERT_TRUE(wps.parsed);
    EXPECT_EQ(wps.root.getDocBody()->getDocInfo().getCreationDate(), 0u) << "a date in another form reads as none";
    EXPECT_EQ(wps.root.getDocBody()->getDocInfo().getCreator(), "WPS 文字");
}

TEST(CorpusPackages, BrokenPackagesFailClearly)
{
    OpenedPackage notZip(marvane::test::corpusPath("ofd/not_a_zip.ofd"));
    EXPECT_FALSE(notZip.opened);
    EXPECT_TRUE(notZip.root.getDocBodies().empty());
    const std::string bytes = marvane::test::readFileBytes(marvane::test::corpusPath("ofd/not_a_zip.ofd"));
    EXPECT_FALSE(ofd::OFDArchive::getOFDArchive()->openZipStream(std::vector<unsigned char>(bytes.begin(), bytes.end()),
                                                                 ofd::ZipArchive::Write));

    OpenedPackage noRoot(marvane::test::corpusPath("ofd/missing_ofd_xml.ofd"));
    EXPECT_TRUE(noRoot.opened) << "a sound zip";
    // Shows that the parse below fails because the root is absent, not because its content is
    // malformed.
    EXPECT_FALSE(noRoot.archive->hasFiles("OFD.xml"));
    EXPECT_FALSE(noRoot.parsed) << "without a root part there is no package";
    EXPECT_TRUE(noRoot.root.getDocBodies().empty());
}

}  // namespace

namespace {

// Every part of the real documents reads the same weighed as it inflates as read whole, with the weight of its
// whole text: the model is made of the same bytes whichever way a part comes.
TEST(CorpusPackages, EveryPartReadsTheSameWeighedAsWhole)
{
    using Result = ofd::ZipArchive::ReadResult;
    for (const QString &name : corpusPackages()) {
        if (kBroken.contains(name))
            continue;
        SCOPED_TRACE(name.toStdString());
        auto archive = ofd::OFDArchive::getOFDArchive();
        ASSERT_TRUE(archive->openZip((marvane::test::corpusDir() + "/ofd/" + name).toStdString(),
                                     ofd::ZipArchive::ReadOnly));
        // Matches names that contain ".xml" anywhere, in either case, not just those ending in it.
        for (const std::string &entry : archive->getRealFiles(".xml")) {
            const std::string whole = archive->fetchString(entry);
            // Text and weight are fresh for each entry, so nothing carries over from the part
            // before.
            largepages::Text weighed;
            ofd::PartWeight weight;
            // A gate that never refuses, so the weighed read runs to the end of the part.
            const auto always = [](const ofd::PartWeight &) { return true; };
            const Result read = archive->fetchWeighed(entry, weighed, weight, always);
            // An empty string from `fetchString` is expected to pair with `Missing`, so a part
            // with no bytes counts as missing here.
            EXPECT_EQ(read, whole.empty() ? Result::Missing : Result::Read) << entry;
            EXPECT_EQ(std::string(weighed.begin(), weighed.end()), whole) << entry;
            // Weighed in one go from the whole text, independently of the weight gathered during
            // inflation.
            const ofd::PartWeight expected = ofd::PartWeights::weigh(whole);
            EXPECT_EQ(weight.elements, expected.elements) << entry;
            EXPECT_EQ(weight.modelBytes, expected.modelBytes) << entry;
        }
    }
}

}  // namespace
