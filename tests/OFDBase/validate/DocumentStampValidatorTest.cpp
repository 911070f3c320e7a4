// Seal verification as the workspace asks for it: a corpus package opened by the OFD engine, then its
// document's stampValidator().

#include "Document/Document.h"
#include "Engine/OFDFileHandler.h"
#include "Signatures/Signatures.h"
#include "Signatures/StampAnnotEntity.h"
#include "SignatureFixtures.h"
#include "RenderControl.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>

namespace {

std::vector<int> statusesOf(const char *file)
{
    ofd::OFDFileHandler handler;
    const QByteArray path = marvane::test::corpusPath(file).toUtf8();
    EXPECT_TRUE(handler.openFile(path.toStdString())) << file;
    ofd::IDocument *document = handler.getCurrDoc();
    EXPECT_NE(document, nullptr) << file;
    std::vector<int> statuses;
    if (document != nullptr) {
        for (const ofd::SignatureStatusInfo &record : document->stampValidator())
            statuses.push_back(record.status);
    }
    handler.closeFile();
    return statuses;
}

TEST(DocumentStampValidator, CorpusPackagesGiveTheirMeasuredRecords)
{
    EXPECT_EQ(statusesOf("ofd/seal_v4_annots_attachments.ofd"), std::vector<int>({0}));
    EXPECT_EQ(statusesOf("ofd/two_seals.ofd"), std::vector<int>({1, 0}));
    EXPECT_EQ(statusesOf("ofd/seal_v4.ofd"), std::vector<int>({3}));
    EXPECT_EQ(statusesOf("ofd/riding_seal.ofd"), std::vector<int>({3}));
    EXPECT_EQ(statusesOf("ofd/seal_v1_outlines.ofd"), std::vector<int>({1}));
    EXPECT_EQ(statusesOf("ofd/sign_raw_sm2.ofd"), std::vector<int>({6}));
    EXPECT_TRUE(statusesOf("ofd/helloworld.ofd").empty());
}

TEST(DocumentStampValidator, HandlerReportsItsSignatures)
{
    ofd::OFDFileHandler handler;
    ASSERT_TRUE(handler.openFile(marvane::test::corpusPath("ofd/two_seals.ofd").toUtf8().toStdString()));
    EXPECT_TRUE(handler.hasSignature());
    const auto signatures = handler.getSignaturesObject().lock();
    ASSERT_TRUE(signatures);
    EXPECT_EQ(signatures->getSignatures().size(), 2u);
    EXPECT_EQ(signatures->getMaxSignId(), "s006") << "the first MaxSignId element counts";
}

// What each corpus signature's checks found, by check; the expired-looking seals of the corpus are told
// apart from a changed document.
TEST(DocumentStampValidator, CorpusRecordsCarryTheirFindings)
{
    const auto findingsOf = [](const char *file) {
        ofd::OFDFileHandler handler;
        EXPECT_TRUE(handler.openFile(marvane::test::corpusPath(file).toUtf8().toStdString())) << file;
        std::vector<std::vector<int>> checks;
        if (ofd::IDocument *document = handler.getCurrDoc()) {
            for (const ofd::SignatureStatusInfo &record : document->stampValidator()) {
                checks.emplace_back();
                for (const ofd::SignatureFinding &finding : record.findings)
                    checks.back().push_back(finding.check);
            }
        }
        handler.closeFile();
        return checks;
    };
    using F = ofd::SignatureFinding;
    using Checks = std::vector<std::vector<int>>;
    // Signed after both the seal and the signer certificate had expired.
    EXPECT_EQ(findingsOf("ofd/seal_v4.ofd"), Checks({{F::SignedAfterSealValidity, F::SignedAfterSignerCertificate}}));
    EXPECT_EQ(findingsOf("ofd/riding_seal.ofd"), Checks({{F::SignedAfterSealValidity, F::SignedAfterSignerCertificate}}));
    // The first seal protects the signature list, which the second seal rewrote.
    EXPECT_EQ(findingsOf("ofd/two_seals.ofd"), Checks({{F::SignatureList}, {}}));
    EXPECT_EQ(findingsOf("ofd/seal_v1_outlines.ofd"),
              Checks({{F::Algorithm, F::Description, F::SignedValue, F::SignerCertificate}}));
}

}  // namespace

// An opened package with two signatures whose descriptions both name "SignedValue.dat" beside themselves
// (the archive lists Sign_0 first): the check and the seal pictures of the pages read each signature's own
// value file.
TEST(DocumentStampValidator, EachSignatureOfAnOpenedPackageReadsItsOwnValue)
{
    validatetest::SealFixture options;
    options.relativeLocations = true;
    const auto package = validatetest::sealPackage(options, nullptr, 2);
    marvane::test::ZipEntries entries;
    for (const auto &[name, bytes] : package->entries)
        entries[name] = std::string(bytes.begin(), bytes.end());
    const std::string zip = marvane::test::buildZip(entries);

    ofd::OFDFileHandler handler;
    ASSERT_TRUE(handler.openFile(std::vector<unsigned char>(zip.begin(), zip.end())));
    ofd::IDocument *document = handler.getCurrDoc();
    ASSERT_NE(document, nullptr);
    std::vector<int> statuses;
    for (const ofd::SignatureStatusInfo &record : document->stampValidator())
        statuses.push_back(record.status);
    EXPECT_EQ(statuses, std::vector<int>({0, 0}));

    std::vector<std::string> pictures;
    for (const std::shared_ptr<ofd::StampAnnotEntity> &entity : handler.getStampAnnots()) {
        const std::vector<unsigned char> bytes = entity->getImageByte();
        pictures.emplace_back(bytes.begin(), bytes.end());
    }
    EXPECT_EQ(pictures, std::vector<std::string>({options.pictureData, options.pictureData + "-1"}));
    handler.closeFile();
}

// The check made ready to run without the engine lock reads the package through an archive of its own: run
// after the file it was made from is closed, it gives each signed corpus package the records the check of the
// open file gives, finding for finding.
TEST(DocumentStampValidator, TheCheckThroughAReaderOfItsOwnGivesTheRecordsOfTheOpenFile)
{
    const auto told = [](const std::vector<ofd::SignatureStatusInfo> &records) {
        std::vector<std::vector<std::string>> lines;
        for (const ofd::SignatureStatusInfo &record : records) {
            lines.push_back({std::to_string(record.status), record.signer, record.sealName, record.provider,
                             std::to_string(record.signTime)});
            for (const ofd::SignatureFinding &finding : record.findings)
                lines.back().push_back(std::to_string(finding.check) + ":" + std::to_string(finding.status));
        }
        return lines;
    };
    for (const char *file : {"ofd/seal_v4_annots_attachments.ofd", "ofd/two_seals.ofd", "ofd/seal_v4.ofd",
                             "ofd/riding_seal.ofd", "ofd/seal_v1_outlines.ofd", "ofd/sign_raw_sm2.ofd",
                             "ofd/helloworld.ofd"}) {
        SCOPED_TRACE(file);
        ofd::OFDFileHandler handler;
        ASSERT_TRUE(handler.openFile(marvane::test::corpusPath(file).toUtf8().toStdString()));
        ofd::IDocument *document = handler.getCurrDoc();
        ASSERT_NE(document, nullptr);
        const auto underTheLock = told(document->stampValidator());
        const ofd::IDocument::StampCheck check = document->stampCheck();
        ASSERT_TRUE(check);
        handler.closeFile();
        ofd::RenderControl control;
        EXPECT_EQ(told(check(control)), underTheLock);
        EXPECT_EQ(underTheLock.empty(), std::string(file) == "ofd/helloworld.ofd");
    }
}

// The check's own reader is opened under the operation's control: a close that aborted it before or while
// that reader opens gives a check that ends at once, reaching no signature, and never says that the package is
// damaged.
TEST(DocumentStampValidator, ACheckWhoseReaderTheCloseStoppedReachesNoSignature)
{
    ofd::OFDFileHandler handler;
    ASSERT_TRUE(handler.openFile(marvane::test::corpusPath("ofd/two_seals.ofd").toUtf8().toStdString()));
    ofd::IDocument *document = handler.getCurrDoc();
    ASSERT_NE(document, nullptr);
    ofd::RenderControl control;
    control.abort();
    handler.setOperationControl(&control);
    const ofd::IDocument::StampCheck check = document->stampCheck();
    handler.setOperationControl(nullptr);
    ASSERT_TRUE(check) << "not left to a check under the lock";
    handler.closeFile();
    EXPECT_TRUE(check(control).empty()) << "no signature reached, none said damaged";
}

namespace {

// A package written to a file and opened by the engine, checked on either path of the program's check: through a
// reader of its own (stampCheck), or, once the file on disk grew after the open so that it cannot be opened
// again, under the lock (stampValidator). Page 1 rendered with its seal stamps.
struct CheckedFile {
    std::vector<ofd::SignatureStatusInfo> records;
    size_t stampsOnPage1 = 0;
    QImage page1;
    bool page1Incomplete = false;
};

CheckedFile checkFile(const std::string &zip, bool grownAfterOpen)
{
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "stamp_validator_paths.ofd";
    std::ofstream(file, std::ios::binary | std::ios::trunc).write(zip.data(), std::streamsize(zip.size()));
    CheckedFile checked;
    ofd::OFDFileHandler handler;
    EXPECT_TRUE(handler.openFile(file.string()));
    ofd::IDocument *document = handler.getCurrDoc();
    EXPECT_NE(document, nullptr);
    if (document == nullptr)
        return checked;
    if (grownAfterOpen) {
        std::ofstream(file, std::ios::binary | std::ios::app) << std::string(4096, 'x');
        EXPECT_FALSE(document->stampCheck()) << "the grown file is not opened again";
        checked.records = document->stampValidator();
    } else {
        const ofd::IDocument::StampCheck check = document->stampCheck();
        EXPECT_TRUE(check);
        ofd::RenderControl control;
        if (check)
            checked.records = check(control);
    }
    // The first render reads the stamps' signed values.
    ofd::RenderControl render;
    checked.page1 = document->findPageByNo(0)->renderControlled(QSize(420, 297), RenderOptions(), render);
    checked.page1Incomplete = render.isIncomplete();
    checked.stampsOnPage1 = handler.stampsOnPage(ofd::ST_TID(1), nullptr).size();
    handler.closeFile();
    std::filesystem::remove(file);
    return checked;
}

// Junk signatures listed before the two seals of tests/corpus/ofd/two_seals.ofd (which fail and verify alone), or after them,
// take nothing from them, on either path of the check: one whose description fills what one description may
// hold but a kilobyte, a dozen each naming a part of 1 MB of zeros of its own, one naming 8 MB of zeros, one
// whose description is past what one may hold, which cannot be checked and says so, naming its file and the
// bound, and two dozen that stamp page 1 with signed values of 4 MB of their own (which hold no seal: reading
// them all costs more than the page's render budget). A junk signature naming more than its own allowance (the
// floor and what its files store) cannot be checked, its words naming the file and the bound. Each seal keeps
// the verdict and the words it has alone ("modified" when its page changed), and page 1 shows both stamps in its
// first render, drawn as without the junk.
TEST(DocumentStampValidator, SealsKeepTheirVerdictsAndStampsOnBothPathsWhateverJunkIsListedBeforeOrAfterThem)
{
    using V = ofd::SealVerdict;
    using validatetest::junkOfZeros;
    const auto stampingJunk = [](int heavy, std::uint64_t valueBytes) {
        validatetest::TwoSealsEdit edit = junkOfZeros(heavy, 1024);
        edit.stampedValueBytes = valueBytes;
        return edit;
    };
    constexpr std::size_t kBound = ofd::Signatures::kMaxDescriptionBytes;
    const struct {
        const char *name;
        validatetest::TwoSealsEdit edit;
        // Where the first junk signature cannot be checked: the file its words name (the bound is named too); it
        // may be found failed as well, by a file its allowance still reads. None: each is read and fails.
        const char *pastItsBound;
    } cases[] = {
        {"a description filling the bound but a kilobyte", junkOfZeros(1, 1024, kBound - 1024 - 600),
         "/Doc_0/Signs/Sign_H0/Signature.xml"},
        {"twelve signatures naming 1 MB of zeros each", junkOfZeros(12, std::uint64_t(1) << 20), nullptr},
        {"a signature naming 8 MB of zeros", junkOfZeros(1, std::uint64_t(8) << 20),
         "/Doc_0/Res/heavy_0.bin"},
        {"a description past the bound", junkOfZeros(1, 1024, kBound + 1024),
         "Doc_0/Signs/Sign_H0/Signature.xml"},
        {"two dozen stamping page 1 with values of 4 MB", stampingJunk(24, std::uint64_t(4) << 20),
         "/Doc_0/Signs/Sign_H0/SignedValue.dat"},
    };
    for (const bool pageChanged : {false, true}) {
        validatetest::TwoSealsEdit plain;
        plain.pageChanged = pageChanged;
        const std::string plainZip = validatetest::twoSealsZip(plain);
        for (const bool grown : {false, true}) {
            SCOPED_TRACE(std::string(pageChanged ? "page 1 changed, " : "as signed, ") +
                         (grown ? "the file grown after the open" : "through a reader of its own"));
            const CheckedFile alone = checkFile(plainZip, grown);
            ASSERT_EQ(alone.records.size(), 2u);
            EXPECT_EQ(alone.records[0].verdict(), V::ContentFailed);
            EXPECT_EQ(alone.records[1].verdict(), pageChanged ? V::ContentFailed : V::Verified);
            EXPECT_EQ(alone.stampsOnPage1, 2u);
            EXPECT_FALSE(alone.page1Incomplete);
            for (const auto &c : cases) {
                for (const bool junkFirst : {true, false}) {
                    SCOPED_TRACE(std::string(c.name) +
                                 (junkFirst ? ", listed before the seals" : ", listed after them"));
                    validatetest::TwoSealsEdit edit = c.edit;
                    edit.pageChanged = pageChanged;
                    edit.heavyFirst = junkFirst;
                    const CheckedFile checked = checkFile(validatetest::twoSealsZip(edit), grown);
                    const size_t heavy = size_t(edit.heavy);
                    ASSERT_EQ(checked.records.size(), heavy + 2);
                    const size_t firstSeal = junkFirst ? heavy : 0, firstJunk = junkFirst ? 0 : 2;
                    for (size_t seal = 0; seal < 2; ++seal) {
                        const ofd::SignatureStatusInfo &record = checked.records[firstSeal + seal];
                        EXPECT_EQ(validatetest::toldOf(record), validatetest::toldOf(alone.records[seal])) << seal;
                        EXPECT_EQ(record.sealName, alone.records[seal].sealName) << seal;
                    }
                    for (size_t index = 0; index < heavy; ++index) {
                        const V junk = checked.records[firstJunk + index].verdict();
                        if (c.pastItsBound != nullptr) {
                            EXPECT_NE(junk, V::Verified) << index;
                        } else {
                            EXPECT_EQ(junk, V::ContentFailed) << index;
                        }
                    }
                    if (c.pastItsBound != nullptr) {
                        const auto &findings = checked.records[firstJunk].findings;
                        const auto past = std::find_if(findings.begin(), findings.end(), [](const auto &finding) {
                            return finding.status == int(V::Uncheckable);
                        });
                        ASSERT_NE(past, findings.end());
                        EXPECT_NE(past->reason.find(c.pastItsBound), std::string::npos) << past->reason;
                        EXPECT_NE(past->reason.find("cannot be checked"), std::string::npos) << past->reason;
                        const bool descriptionBound = past->check == ofd::SignatureFinding::DescriptionLimit;
                        EXPECT_NE(past->reason.find(descriptionBound ? std::to_string(kBound) : "units of work it may do"),
                                  std::string::npos)
                            << past->reason;
                    }
                    // A junk value past its signature's allowance is not read, and gives its stamps no picture.
                    EXPECT_EQ(checked.stampsOnPage1, 2u);
                    EXPECT_TRUE(checked.page1 == alone.page1) << "page 1 drawn with both stamps";
                    EXPECT_FALSE(checked.page1Incomplete);
                }
            }
        }
    }
}

}  // namespace
