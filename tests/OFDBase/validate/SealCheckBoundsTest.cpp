// One check of a package's signatures does work in proportion to the package: a file that many references
// name is read once, the bytes a check inflates are bounded (beyond the bound the check cannot be made), and
// a name that many entries contain is resolved without looking at all of them.

#include "SigVerify/OFDValidator.h"
#include "SigVerify/CheckReads.h"
#include "SignatureFixtures.h"
#include "Signatures/DescriptionLocations.h"
#include "Signatures/ZipPackageFiles.h"
#include "package/OFDArchive.h"

#include <gtest/gtest.h>

#include "TestSupport.h"

using namespace validatetest;

namespace {

const char kList[] = "Doc_0/Signs/Signatures.xml";
const char kBig[] = "Doc_0/Res/big.bin";
constexpr size_t kBigBytes = size_t(16) << 20;

// A sealed package whose signatures each protect one 16 MB part forty times over.
std::shared_ptr<MemoryPackage> bigPartPackage(int signatures)
{
    SealFixture options;
    options.moreParts = {{kBig, Bytes(kBigBytes, 'x')}};
    options.moreReferences.assign(40, kBig);
    auto package = sealPackage(options, nullptr, signatures);
    package->fetches.clear();
    return package;
}

TEST(SealCheckBounds, AFileManyReferencesNameIsReadOncePerCheck)
{
    auto package = bigPartPackage(2);
    ofd::OFDValidator validator(loadSignatures(package, kList));
    const auto records = validator.executeOFDVerify();
    ASSERT_EQ(records.size(), 2u);
    for (const auto &record : records)
        EXPECT_EQ(record.status, 0);
    EXPECT_EQ(package->fetches[kBig], 1) << "80 references over two signatures, one read";
}

// A list naming one description hundreds of times, in the forms a location may take, and a missing one as
// often: each file is read once at open, every entry still counts and has its verdict, and the signature is
// checked once.
TEST(SealCheckBounds, ADescriptionTheListNamesManyTimesIsReadAndCheckedOnce)
{
    auto package = sealPackage();
    const char *const forms[] = {"/Doc_0/Signs/Sign_0/Signature.xml", "Sign_0/Signature.xml",
                                 "/doc_0/signs/SIGN_0/signature.xml", "/Doc_0/Signs/Sign_7/Signature.xml"};
    std::string list = "<ofd:Signatures xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:MaxSignId>1</ofd:MaxSignId>";
    for (int repeat = 0; repeat < 50; ++repeat) {
        for (const char *form : forms)
            list += std::string("<ofd:Signature ID=\"1\" BaseLoc=\"") + form + "\"/>";
    }
    package->put(kList, list + "</ofd:Signatures>");
    package->fetches.clear();

    const auto signatures = loadSignatures(package, kList);
    EXPECT_EQ(package->fetches["Doc_0/Signs/Sign_0/Signature.xml"], 1);
    ASSERT_EQ(signatures->getSignatureInfos().size(), 200u);
    ASSERT_EQ(signatures->getSignatures().size(), 150u);
    EXPECT_EQ(signatures->getDescription(0).get(), signatures->getDescription(2).get());
    EXPECT_EQ(signatures->getDescription(3), nullptr);

    package->fetches.clear();
    ofd::OFDValidator validator(signatures);
    const auto records = validator.executeOFDVerify();
    EXPECT_LE(package->fetches["Doc_0/Signs/Sign_0/SignedValue.dat"], 2) << "the reads of one check, not of one per entry";
    ASSERT_EQ(records.size(), 200u);
    for (size_t index = 0; index < records.size(); ++index)
        EXPECT_EQ(records[index].verdict() == ofd::SealVerdict::Verified, index % 4 != 3) << index;
}

TEST(SealCheckBounds, AFilePastTheBytesOneCheckMayReadCannotBeChecked)
{
    using F = ofd::SignatureFinding;
    auto package = bigPartPackage(1);
    ofd::OFDValidator validator(loadSignatures(package, kList));
    validator.setCheckBudget(kBigBytes - 1);
    const auto records = validator.executeOFDVerify();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.front().verdict(), ofd::SealVerdict::Uncheckable);
    ASSERT_EQ(records.front().findings.size(), 1u) << "said once for the forty references";
    EXPECT_EQ(records.front().findings.front().check, F::ContentDigest);
    EXPECT_EQ(records.front().findings.front().status, int(ofd::SealVerdict::Uncheckable));
    EXPECT_LE(package->fetches[kBig], 1);

    // A bound the files fit in checks them.
    ofd::OFDValidator roomy(loadSignatures(package, kList));
    roomy.setCheckBudget(kBigBytes + (1 << 20));
    EXPECT_EQ(roomy.executeOFDVerify().front().status, 0);

    // The bound a package gets never falls below what a real one holds, and grows with what it stores.
    MemoryPackage empty;
    EXPECT_GE(ofd::CheckReads::budgetFor(empty), std::uint64_t(64) << 20);
}

// The seal file and the signed value count too: a budget the protected files take whole leaves the signed
// value unread, and the signature cannot be checked.
TEST(SealCheckBounds, TheSignedValueCountsAgainstTheBytesOfACheck)
{
    auto package = sealPackage();
    std::uint64_t protectedBytes = 0;
    for (const char *file : {"OFD.xml", "Doc_0/Document.xml", "Doc_0/Pages/Page_0/Content.xml", "Doc_0/Signs/Sign_0/Seal.esl"})
        protectedBytes += package->get(file).size();
    ofd::OFDValidator validator(loadSignatures(package, kList));
    validator.setCheckBudget(protectedBytes);
    const auto records = validator.executeOFDVerify();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.front().verdict(), ofd::SealVerdict::Uncheckable);
    EXPECT_EQ(records.front().findings.size(), 1u);
}

// The zip files of a package, counting the entries offered to the search by contained name.
class CountingZipFiles : public ofd::ZipPackageFiles {
public:
    using ofd::ZipPackageFiles::ZipPackageFiles;
    std::string firstContaining(const std::string &name,
                                const std::function<bool(const std::string &)> &accept) const override
    {
        return ofd::ZipPackageFiles::firstContaining(name, [&](const std::string &candidate) {
            ++offered;
            return accept(candidate);
        });
    }
    mutable size_t offered = 0;
};

// 20,000 locations that no entry has exactly, in a package whose 20,000 entries all contain them; the first
// entries belong to another signature. Each location takes the first entry outside that signature's folder
// without the rest being collected.
TEST(SealCheckBounds, NamesManyEntriesContainAreFoundInLinearWork)
{
    constexpr int kEntries = 20000;
    marvane::test::ZipEntries entries;
    entries["A/Signs/Sign_0/part.xml"] = "other";
    for (int i = 0; i < kEntries - 1; ++i)
        entries["Doc_0/Res/" + std::to_string(i) + "/part.xml"] = "x";
    auto archive = ofd::OFDArchive::getOFDArchive();
    const std::string zip = marvane::test::buildZip(entries, marvane::test::ZipMethod::Store);
    ASSERT_TRUE(archive->openZipStream(std::vector<unsigned char>(zip.begin(), zip.end()), ofd::ZipArchive::ReadOnly));
    auto files = std::make_shared<CountingZipFiles>(archive);
    const ofd::DescriptionLocations locations(files, "Doc_0/Signs/Sign_1/Signature.xml", {"A/Signs/Sign_0/Signature.xml"});
    const std::string first = locations.entryOf(ofd::ST_Loc("part.xml"));
    EXPECT_EQ(first.rfind("Doc_0/Res/", 0), 0u) << first;
    for (int i = 1; i < kEntries; ++i)
        ASSERT_EQ(locations.entryOf(ofd::ST_Loc(i % 2 ? "PART.xml" : "/part.XML")), first);
    EXPECT_LE(files->offered, size_t(2 * kEntries)) << "each location looks at two entries, not all of them";
}

}  // namespace
