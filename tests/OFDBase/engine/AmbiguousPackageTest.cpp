// A package holding two directories of the same names is two documents: tests/corpus/ofd/two_seals.ofd with a
// second directory whose page 1 is another page. The engine refuses it at every open, whichever directory
// lists which data, so that no page is shown under a seal that protects another; the same parts under one
// directory open and their seals verify as the original's.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QFile>
#include <QTemporaryDir>

#include "IDocument.h"
#include "IFileHandler.h"
#include "RawZip.h"
#include "RenderControl.h"
#include "TestSupport.h"
#include "libzippp/LIBZipArchive.h"

using marvane::test::RawZip;

namespace {

constexpr const char *kPage1 = "Doc_0/Pages/Page_0/Content.xml";

// The corpus package's entries, in its order: name and content.
std::vector<std::pair<std::string, std::string>> entriesOf(const QString &file)
{
    std::vector<std::pair<std::string, std::string>> entries;
    libzippp::LIBZipArchive archive(file.toStdString());
    EXPECT_TRUE(archive.open(libzippp::LIBZipArchive::ReadOnly));
    for (const libzippp::ZipEntry &entry : archive.getEntries())
        entries.emplace_back(entry.getName(), entry.isDirectory() ? std::string() : entry.readAsText());
    return entries;
}

// The parts under one directory or, with `other`, the parts and the same names with page 1 replaced under a
// second directory: in the comment of the first's end record or after it, the data of the first directory's
// entries first or the second's.
std::string package(const std::vector<std::pair<std::string, std::string>> &parts, bool other, bool firstDataFirst,
                    bool inComment)
{
    RawZip zip;
    std::vector<std::size_t> first, second;
    for (int round = 0; round < (other ? 2 : 1); ++round) {
        const bool ofFirst = (round == 0) == firstDataFirst || !other;
        for (const auto &[name, content] : parts) {
            const std::string bytes =
                !ofFirst && name == kPage1
                    ? R"(<ofd:Page xmlns:ofd="http://www.ofdspec.org/2016"><ofd:Content><ofd:Layer ID="900">)"
                      R"(<ofd:PathObject ID="901" Boundary="0 0 100 100" Fill="true"><ofd:FillColor Value="255 0 0"/>)"
                      R"(<ofd:AbbreviatedData>M 0 0 L 100 0 L 100 100 C</ofd:AbbreviatedData></ofd:PathObject>)"
                      R"(</ofd:Layer></ofd:Content></ofd:Page>)"
                    : content;
            (ofFirst ? first : second).push_back(zip.add(name, bytes));
        }
    }
    if (!other) {
        zip.finish(first);
    } else if (inComment) {
        const std::uint64_t firstEnd = zip.bytes.size() + zip.directory(first, zip.bytes.size()).size();
        zip.finish(first, zip.directory(second, firstEnd));
    } else {
        zip.finish(first);
        zip.finish(second);
    }
    return zip.bytes;
}

std::vector<std::int32_t> verdicts(ofd::IDocument &document)
{
    std::vector<std::int32_t> found;
    const ofd::IDocument::StampCheck check = document.stampCheck();
    EXPECT_TRUE(check);
    ofd::RenderControl control;
    if (check) {
        for (const ofd::SignatureStatusInfo &record : check(control))
            found.push_back(record.status);
    }
    return found;
}

}  // namespace

TEST(AmbiguousPackage, TwoDirectoriesOfTheSameNamesAreRefusedAtEveryOpenAndOneOpensAndVerifies)
{
    const QString original = marvane::test::corpusPath("ofd/two_seals.ofd");
    const auto parts = entriesOf(original);
    ASSERT_FALSE(parts.empty());
    std::vector<std::int32_t> originalVerdicts;
    {
        std::unique_ptr<ofd::IFileHandler> handler(ofd::GetOFDObject());
        ASSERT_TRUE(handler->openFile(original.toStdString()));
        originalVerdicts = verdicts(*handler->getCurrDoc());
        ASSERT_EQ(originalVerdicts.size(), 2u);
    }
    QTemporaryDir folder;
    const auto opens = [&folder](const std::string &zip) {
        const QString path = folder.filePath("package.ofd");
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(zip.data(), qint64(zip.size()));
        file.close();
        std::unique_ptr<ofd::IFileHandler> handler(ofd::GetOFDObject());
        const bool fromFile = handler->openFile(path.toStdString());
        std::unique_ptr<ofd::IFileHandler> fromMemory(ofd::GetOFDObject());
        EXPECT_EQ(fromMemory->openFile(std::vector<unsigned char>(zip.begin(), zip.end())), fromFile);
        return fromFile ? std::move(handler) : nullptr;
    };
    for (const bool firstDataFirst : {true, false}) {
        for (const bool inComment : {true, false}) {
            SCOPED_TRACE(std::string(firstDataFirst ? "the first's data first" : "the second's data first") +
                         (inComment ? ", the second directory in the first's comment" : ", one after the other"));
            const std::string zip = package(parts, true, firstDataFirst, inComment);
            for (int open = 0; open < 3; ++open)
                EXPECT_FALSE(opens(zip)) << "open " << open;
        }
    }
    const std::unique_ptr<ofd::IFileHandler> one = opens(package(parts, false, true, false));
    ASSERT_TRUE(one);
    EXPECT_EQ(verdicts(*one->getCurrDoc()), originalVerdicts);
}
