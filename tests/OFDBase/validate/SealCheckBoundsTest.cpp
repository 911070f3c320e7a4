// One check of a package's signatures does work in proportion to the package: a file that many references
// or descriptions name is read once, the bytes each signature's check inflates are bounded by what the
// package really stores (beyond the bound that signature cannot be checked), a name that many entries
// contain is resolved without looking at all of them, each signature's check ends at its own processor-time
// limit, and the whole check at its caller's abort. What one signature takes never changes another's
// verdict. The seal pictures renders draw are read once per package, within the same bound.

#include "SigVerify/OFDValidator.h"
#include "SigVerify/CheckReads.h"
#include "SigVerify/OperationLimit.h"
#include "SigVerify/SignedValueReadings.h"
#include "common/Certificate.h"
#include "sm2strut/EncrDigest.h"
#include "SignatureFixtures.h"
#include "Signatures/DescriptionLocations.h"
#include "Signatures/SealStamps.h"
#include "Signatures/ZipPackageFiles.h"
#include "package/OFDArchive.h"
#include "RenderControl.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>

#include "LogLines.h"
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
    ASSERT_EQ(signatures->getSignatureInfos().size(), 200u);
    ASSERT_EQ(signatures->getSignatures().size(), 150u);
    EXPECT_EQ(package->fetches["Doc_0/Signs/Sign_0/Signature.xml"], 1);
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

    // The most a signature's allowance grows to in a package: the floor, and what the package stores.
    MemoryPackage empty;
    EXPECT_EQ(ofd::CheckReads::budgetFor(empty), ofd::CheckReads::kFloor);
}

// The seal file and the signed value count too: a budget the protected files and their namings take whole
// leaves the signed value unread, and the signature cannot be checked.
TEST(SealCheckBounds, TheSignedValueCountsAgainstTheBytesOfACheck)
{
    auto package = sealPackage();
    std::uint64_t protectedWork = 0;
    for (const char *file : {"OFD.xml", "Doc_0/Document.xml", "Doc_0/Pages/Page_0/Content.xml", "Doc_0/Signs/Sign_0/Seal.esl"})
        protectedWork += package->get(file).size() + ofd::CheckReads::kReferenceUnits;
    ofd::OFDValidator validator(loadSignatures(package, kList));
    validator.setCheckBudget(protectedWork);
    const auto records = validator.executeOFDVerify();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records.front().verdict(), ofd::SealVerdict::Uncheckable);
    EXPECT_EQ(records.front().findings.size(), 1u);
}

// The zip files of a package, counting the entries offered to the search by contained name.
class CountingZipFiles : public ofd::ZipPackageFiles {
public:
    using ofd::ZipPackageFiles::ZipPackageFiles;
    SearchResult firstContaining(const std::string &name, const std::function<bool(const std::string &)> &accept,
                                 const SearchGate &gate, std::string &found) const override
    {
        const auto counted = [&](const std::string &candidate) {
            ++offered;
            return !accept || accept(candidate);
        };
        return ofd::ZipPackageFiles::firstContaining(name, counted, gate, found);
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
    const ofd::DescriptionLocations locations(files, "Doc_0/Signs/Sign_1/Signature.xml",
                                              ofd::DescriptionLocations::foldersOf({"A/Signs/Sign_0/Signature.xml"}));
    const std::string first = locations.entryOf(ofd::ST_Loc("part.xml"));
    EXPECT_EQ(first.rfind("Doc_0/Res/", 0), 0u) << first;
    for (int i = 1; i < kEntries; ++i)
        ASSERT_EQ(locations.entryOf(ofd::ST_Loc(i % 2 ? "PART.xml" : "/part.XML")), first);
    EXPECT_LE(files->offered, size_t(2 * kEntries)) << "each location looks at two entries, not all of them";
}

// ---- Descriptions that share a signed value, and the stored size a budget starts from.

// Occurrences of `text` in `log`.
int countOf(const std::string &log, const std::string &text)
{
    int count = 0;
    for (size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size()))
        ++count;
    return count;
}

const char kValue[] = "Doc_0/Signs/Sign_0/SignedValue.dat";

// A sealed package whose list names `descriptions` description files, each its own entry with the text of
// the first (the seal and signed value named from the package root, a stamp on the page of ID 3): every one
// of them is a valid signature over one shared signed value.
// The package's first description copied `descriptions` times, each listed with the type: all name its one
// signed value.
std::shared_ptr<MemoryPackage> sharedValuePackage(int descriptions, std::shared_ptr<MemoryPackage> package = sealPackage(),
                                                  const std::string &type = "Seal")
{
    const Bytes description = package->get("Doc_0/Signs/Sign_0/Signature.xml");
    std::string list = "<ofd:Signatures xmlns:ofd=\"http://www.ofdspec.org/2016\"><ofd:MaxSignId>" +
                       std::to_string(descriptions) + "</ofd:MaxSignId>";
    for (int index = 0; index < descriptions; ++index) {
        const std::string entry = "Doc_0/Signs/Sign_" + std::to_string(index) + "/Signature.xml";
        if (index > 0)
            package->put(entry, description);
        list += "<ofd:Signature ID=\"" + std::to_string(index + 1) + "\" Type=\"" + type + "\" BaseLoc=\"/" + entry +
                "\"/>";
    }
    package->put(kList, list + "</ofd:Signatures>");
    package->fetches.clear();
    return package;
}

TEST(SealCheckBounds, ASignedValueManyDescriptionsNameIsReadOncePerCheck)
{
    auto package = sharedValuePackage(100);
    const auto signatures = loadSignatures(package, kList);
    EXPECT_EQ(signatures->getSignatures().size(), 100u) << "the descriptions, read when first asked for";
    ofd::OFDValidator validator(signatures);
    package->fetches.clear();
    const auto records = validator.executeOFDVerify();
    ASSERT_EQ(records.size(), 100u);
    for (size_t index = 0; index < records.size(); ++index)
        EXPECT_EQ(records[index].verdict(), ofd::SealVerdict::Verified) << index;
    EXPECT_EQ(package->fetches[kValue], 1) << "a hundred descriptions, one read of their signed value";
    EXPECT_EQ(package->fetches["Doc_0/Signs/Sign_0/Seal.esl"], 2) << "digested once and compared once";
    EXPECT_EQ(package->fetches["Doc_0/Signs/Sign_99/Signature.xml"], 1);
}

// A signed value's reading outlives the signature that read it only for the later signatures that name it: a
// value the first and the last signature name is parsed once and kept between them; a value of one signature's
// own is let go of when the next signature asks, so that a check of many signatures with values of their own
// holds one reading at a time (asked again, it is parsed again). What is kept is weighed by what the parses
// allocated, at least the value's bytes.
TEST(SealCheckBounds, ASignedValuesReadingIsKeptOnlyForTheLaterSignaturesThatNameIt)
{
    constexpr int kValues = 4;
    auto package = sealPackage({}, nullptr, kValues);
    std::vector<std::pair<std::string, Bytes>> values;
    for (int index = 0; index < kValues; ++index) {
        const std::string entry = "Doc_0/Signs/Sign_" + std::to_string(index) + "/SignedValue.dat";
        values.emplace_back(entry, package->get(entry));
    }
    ofd::CheckReads reads(package, std::nullopt);
    ofd::SignedValueReadings readings(reads);
    // Signatures in order: value 0, 1, 2, 3, then 0 and 1 again; the check knows only of its signatures' values.
    for (const int value : {0, 1, 2, 3, 0})
        readings.expect(values[value].first);
    const auto sealOf = [&](int value) {
        const auto holder = readings.seal(values[value].first, values[value].second);
        EXPECT_TRUE(holder && *holder) << value;
        return holder ? *holder : nullptr;
    };
    const std::shared_ptr<ofd::SESVersionHolder> first = sealOf(0);
    const std::uint64_t one = readings.keptBytes();
    EXPECT_GT(one, values[0].second.size()) << "weighed by what its parse allocated";
    std::uint64_t most = 0;
    std::shared_ptr<ofd::SESVersionHolder> second;  // held here, so that its reading's place is not taken again
    for (int value = 1; value < kValues; ++value) {
        reads.nextSignature("signature " + std::to_string(value));
        const std::shared_ptr<ofd::SESVersionHolder> parsed = sealOf(value);
        if (value == 1)
            second = parsed;
        most = std::max(most, readings.keptBytes() - one);
        EXPECT_LT(readings.keptBytes(), one + 2 * most) << "value 0's reading and the current one: " << value;
    }
    reads.nextSignature("value 0 again");
    EXPECT_EQ(sealOf(0), first) << "kept for the last signature that names it";
    reads.nextSignature("value 1 again");
    EXPECT_NE(sealOf(1), second) << "let go of: no later signature named it";
    EXPECT_LT(readings.keptBytes(), one + 2 * most) << "value 0's reading let go of too";
}

// Each signature may spend the whole budget, whatever the others did, and what it reads twice counts once
// against it: a budget of one signature's work (its files once, the seal file twice, digested and compared;
// its signed value's parse, which its seal match and its value check share; its four namings; its asks for
// the signer's certificate, twice, and the maker's) checks each of a hundred
// descriptions of one signed value, which still share their reads and decodes; one unit less leaves every one
// of them unchecked, the first as the last.
TEST(SealCheckBounds, EachSignatureReadsWithinABudgetOfItsOwn)
{
    auto package = sharedValuePackage(100);
    const char seal[] = "Doc_0/Signs/Sign_0/Seal.esl";
    std::uint64_t oneSignature = 2 * package->get(kValue).size() + package->get(seal).size() +
                                 package->get("Doc_0/Signs/Sign_0/Signature.xml").size() +
                                 3 * ofd::CheckReads::kDecodedCertificateUnits;
    for (const char *file : {"OFD.xml", "Doc_0/Document.xml", "Doc_0/Pages/Page_0/Content.xml", seal})
        oneSignature += package->get(file).size() + ofd::CheckReads::kReferenceUnits;
    for (const std::uint64_t budget : {oneSignature, oneSignature - 1}) {
        ofd::OFDValidator validator(loadSignatures(package, kList));
        validator.setCheckBudget(budget);
        package->fetches.clear();
        const auto records = validator.executeOFDVerify();
        ASSERT_EQ(records.size(), 100u);
        for (size_t index = 0; index < records.size(); ++index)
            ASSERT_EQ(records[index].verdict(),
                      budget == oneSignature ? ofd::SealVerdict::Verified : ofd::SealVerdict::Uncheckable)
                << index;
        EXPECT_EQ(package->fetches[kValue], 1) << "read once for all of them";
    }
}

// Whether the check of a signature ended at its budget of work, by a read or another step.
bool pastItsWork(const ofd::SignatureStatusInfo &record)
{
    return std::any_of(record.findings.begin(), record.findings.end(), [](const auto &finding) {
        return finding.reason.find("units of work") != std::string::npos;
    });
}

// A signed value many descriptions name is parsed, and its certificates walked, once for the check: the
// further descriptions add less work than one parse of the value, and verify no signature again, whatever the
// value holds (signed data listing thousands of certificates, a seal signature, junk named as either). Each
// signature is still charged on its own budget what its value's reading took, as if it had read it alone: the
// least budget one signature needs alone checks every copy as it checks it alone, and one unit less leaves
// every copy, the last as the first, unchecked at its work budget. That least budget holds the value's read
// and each of its parses (a seal signature's parse too), priced as its bytes.
TEST(SealCheckBounds, ASignedValueManyDescriptionsNameIsParsedOncePerCheckAndChargedToEach)
{
    SignFixture thousands;
    thousands.otherCertificates = 2000;
    const auto withValue = [](std::shared_ptr<MemoryPackage> package, const std::string &value) {
        package->put(kValue, value);
        return package;
    };
    const struct {
        const char *name;
        std::shared_ptr<MemoryPackage> package;
        const char *type;
        int parses;  // at least, for one signature
    } cases[] = {
        {"signed data of 2,000 certificates", signPackage(thousands), "Sign", 2},
        {"a seal signature", sealPackage(), "Seal", 1},
        {"junk named as signed data", withValue(signPackage(), noise(1 << 20, 7)), "Sign", 2},
        {"junk named as a seal signature", withValue(sealPackage(), noise(1 << 20, 8)), "Seal", 2},
    };
    constexpr int kCopies = 20;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto check = [&c](int descriptions, std::optional<std::uint64_t> budget, std::uint64_t *work = nullptr) {
            ofd::OFDValidator validator(loadSignatures(sharedValuePackage(descriptions, c.package, c.type), kList));
            if (budget)
                validator.setCheckBudget(*budget);
            auto records = validator.executeOFDVerify();
            if (work != nullptr)
                *work = validator.checkWork();
            return records;
        };
        std::uint64_t alone = 0, copies = 0;
        std::uint64_t verified = ofd::EncrDigest_SM2::verificationsOnThisThread();
        const auto aloneRecords = check(1, std::nullopt, &alone);
        ASSERT_EQ(aloneRecords.size(), 1u);
        ASSERT_FALSE(pastItsWork(aloneRecords.front()));
        const std::uint64_t verifiedAlone = ofd::EncrDigest_SM2::verificationsOnThisThread() - verified;
        verified = ofd::EncrDigest_SM2::verificationsOnThisThread();
        check(kCopies, std::nullopt, &copies);
        EXPECT_EQ(ofd::EncrDigest_SM2::verificationsOnThisThread() - verified, verifiedAlone)
            << "the same signatures over the same bytes, verified once";
        const std::uint64_t valueBytes = c.package->get(kValue).size();
        // Beside the few certificates a seal's copy asks for, each counted as if decoded again, 19 more
        // descriptions cost less than one parse of their value.
        EXPECT_LT(copies - alone, valueBytes + (kCopies - 1) * 4 * ofd::CheckReads::kDecodedCertificateUnits);

        // The least budget one signature needs alone.
        std::uint64_t low = 0, high = alone;
        while (low + 1 < high) {
            const std::uint64_t middle = low + (high - low) / 2;
            (pastItsWork(check(1, middle).front()) ? low : high) = middle;
        }
        EXPECT_GE(high, (1 + c.parses) * valueBytes) << "the value's read and parses are charged";
        for (const std::uint64_t budget : {high, high - 1}) {
            const auto records = check(kCopies, budget);
            ASSERT_EQ(records.size(), size_t(kCopies));
            for (size_t index = 0; index < records.size(); ++index) {
                if (budget == high) {
                    EXPECT_EQ(records[index].status, aloneRecords.front().status) << index;
                    EXPECT_EQ(records[index].findings.size(), aloneRecords.front().findings.size()) << index;
                } else {
                    EXPECT_TRUE(pastItsWork(records[index])) << index;
                }
            }
        }
    }
}

// Sets the zip central directory's compressed size of the entry.
void declareCompressedSize(std::string &zip, const std::string &entry, std::uint32_t size)
{
    const std::string header("PK\x01\x02", 4);
    for (size_t at = zip.find(header); at != std::string::npos; at = zip.find(header, at + 4)) {
        const auto byteAt = [&zip](size_t offset) { return unsigned(static_cast<unsigned char>(zip[offset])); };
        const size_t nameLength = byteAt(at + 28) | byteAt(at + 29) << 8;
        if (zip.compare(at + 46, nameLength, entry) != 0)
            continue;
        for (int i = 0; i < 4; ++i)
            zip[at + 20 + i] = static_cast<char>(size >> (8 * i));
        return;
    }
    FAIL() << "no central directory record of " << entry;
}

// 4 bytes of a zip directory can declare an entry of gigabytes in a package of kilobytes: such a package is
// refused at the open (its record disagrees with its local header, or lies outside the file), so the stored
// size a check's byte budget starts from stays at most the package's size, however the package was opened. A
// package that stores much keeps the budget that grows with it.
TEST(SealCheckBounds, TheStoredSizeIsAtMostThePackagesSize)
{
    std::mt19937 random(7);
    std::string noise(size_t(3) << 20, '\0');
    for (char &c : noise)
        c = static_cast<char>(random());
    struct Case {
        const char *name;
        std::string part;
        std::uint32_t declared;  // 0: as written
    } cases[] = {
        {"a small package declaring 2.68 GB", "small", 0xA0000000u},
        {"a small package declaring 4 GB", "small", 0xFFFFFFFEu},
        {"a package of 3 MB that does not deflate", noise, 0},
    };
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "seal_check_stored_size.ofd";
    for (const Case &c : cases) {
        marvane::test::ZipEntries entries{{"OFD.xml", "<ofd:OFD/>"}, {"Doc_0/Res/part.bin", c.part}};
        std::string zip = marvane::test::buildZip(entries);
        if (c.declared != 0)
            declareCompressedSize(zip, "Doc_0/Res/part.bin", c.declared);
        std::ofstream(file, std::ios::binary).write(zip.data(), std::streamsize(zip.size()));
        for (const bool fromFile : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (fromFile ? ", opened from a file" : ", opened from bytes"));
            auto archive = ofd::OFDArchive::getOFDArchive();
            const bool opened = fromFile ? archive->openZip(file, ofd::ZipArchive::ReadOnly)
                                         : archive->openZipStream(Bytes(zip.begin(), zip.end()), ofd::ZipArchive::ReadOnly);
            if (c.declared != 0) {
                EXPECT_FALSE(opened);
                EXPECT_FALSE(archive->refusal().empty());
                continue;
            }
            ASSERT_TRUE(opened);
            EXPECT_GT(archive->storedBytes(), 0u);
            EXPECT_LE(archive->storedBytes(), zip.size());
            const std::uint64_t budget = ofd::CheckReads::budgetFor(ofd::ZipPackageFiles(archive));
            EXPECT_LE(budget, ofd::CheckReads::kFloor + ofd::CheckReads::kStoredRatio * zip.size());
            if (c.declared == 0) {
                EXPECT_GE(budget, ofd::CheckReads::kStoredRatio * noise.size());
            }
        }
    }
    std::filesystem::remove(file);
}

// ---- The check's processor-time limit and its caller's abort.

// Sets the processor time of the operations started while it lives.
class OperationSeconds {
public:
    explicit OperationSeconds(double seconds) : before(ofd::OperationLimit::seconds())
    {
        ofd::OperationLimit::setSeconds(seconds);
    }
    ~OperationSeconds() { ofd::OperationLimit::setSeconds(before); }

private:
    std::optional<double> before;
};

// A processor clock the test moves in place of the thread's: a check spends what the test says.
std::atomic<double> g_testSeconds{0};

double testSeconds()
{
    return g_testSeconds.load();
}

class TestClock {
public:
    TestClock() { ofd::OperationLimit::setClock(testSeconds); }
    ~TestClock() { ofd::OperationLimit::setClock(nullptr); }
    TestClock(const TestClock &) = delete;
    TestClock &operator=(const TestClock &) = delete;
    // More time than any limit gives.
    static void spendAll() { g_testSeconds = g_testSeconds.load() + 1e9; }
};

// A package that calls back on each read, so that a test can abort the check in the middle.
class WatchedPackage : public MemoryPackage {
public:
    Bytes fetchRaw(const std::string &name) const override
    {
        if (onRead)
            onRead(name);
        return MemoryPackage::fetchRaw(name);
    }
    std::function<void(const std::string &)> onRead;
};

std::shared_ptr<WatchedPackage> watchedSealPackage(int signatures)
{
    auto made = std::make_shared<WatchedPackage>();
    static_cast<MemoryPackage &>(*made) = *sealPackage({}, nullptr, signatures);
    made->fetches.clear();
    return made;
}

// A record's verdict, and the one finding of an uncheckable record.
struct ExpectedVerdict {
    ofd::SealVerdict verdict;
    ofd::SignatureFinding::Check check = ofd::SignatureFinding::Description;
};

void expectVerdicts(const std::vector<ofd::SignatureStatusInfo> &records, const std::vector<ExpectedVerdict> &expected)
{
    ASSERT_EQ(records.size(), expected.size());
    for (size_t index = 0; index < records.size(); ++index) {
        EXPECT_EQ(records[index].verdict(), expected[index].verdict) << index;
        if (expected[index].verdict == ofd::SealVerdict::Uncheckable) {
            ASSERT_EQ(records[index].findings.size(), 1u) << index;
            EXPECT_EQ(records[index].findings.front().check, expected[index].check) << index;
        }
    }
}

// Each signature's check has its processor time: past it, that signature cannot be checked, said as a check
// out of time, in one log line naming it; the others keep their verdicts. A check cut by its time limit marks
// its caller's control incomplete. Once the caller aborts, the signature being checked cannot be checked,
// said as a check stopped, and nothing more is read: the signatures not reached get no record, as the caller
// drops the result; an abort does not mark the control.
TEST(SealCheckBounds, EachSignatureHasItsOwnTimeAndTheCallerEndsTheCheck)
{
    using V = ofd::SealVerdict;
    using F = ofd::SignatureFinding;
    using Verdict = ExpectedVerdict;
    const Verdict verified{V::Verified}, outOfTime{V::Uncheckable, F::TimeLimit}, stopped{V::Uncheckable, F::Stopped};
    struct Case {
        const char *name;
        double seconds;
        int spendAllAtRead;  // 0: never; else the test's clock jumps at that read of a signed value
        int abortAtRead;     // 0: never; else the check is aborted at that read of a signed value
        std::vector<Verdict> verdicts;
        bool incomplete;
        int stopLines;
    } cases[] = {
        {"a roomy limit", 60, 0, 0, {verified, verified, verified}, false, 0},
        {"no processor time", 0, 0, 0, {outOfTime, outOfTime, outOfTime}, true, 3},
        {"the first signature spends all its time", 60, 1, 0, {outOfTime, verified, verified}, true, 1},
        {"aborted while the second signature is read", 60, 0, 2, {verified, stopped}, false, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const OperationSeconds limit(c.seconds);
        const TestClock clock;
        auto package = watchedSealPackage(3);
        ofd::RenderControl control;
        int valueReads = 0;
        package->onRead = [&](const std::string &name) {
            if (name.find("SignedValue.dat") == std::string::npos)
                return;
            ++valueReads;
            if (valueReads == c.spendAllAtRead)
                TestClock::spendAll();
            if (valueReads == c.abortAtRead)
                control.abort();
        };
        ofd::OFDValidator validator(loadSignatures(package, kList));
        validator.setControl(&control);
        marvane::test::newLogLines();
        const auto records = validator.executeOFDVerify();
        const std::string log = marvane::test::newLogLines();
        expectVerdicts(records, c.verdicts);
        EXPECT_EQ(control.isIncomplete(), c.incomplete);
        EXPECT_EQ(countOf(log, " stopped: "), c.stopLines) << log;
        if (c.spendAllAtRead != 0) {
            EXPECT_EQ(countOf(log, "seal check of ID=1 "), 1) << "the line names the signature\n" << log;
        }
        EXPECT_EQ(countOf(log, "signature check"), 0) << "no line for each signature left\n" << log;
        if (c.abortAtRead != 0) {
            EXPECT_EQ(package->fetches["Doc_0/Signs/Sign_2/SignedValue.dat"], 0) << "nothing is read after the abort";
        }
    }
}

// On the thread's own clock an operation reads the processor clock, a system call, only when the steady time
// since its last reading could have spent its limit: looked at a hundred thousand times within a roomy limit it
// reads it a few times at most, and one of a millisecond, looked at until it ends, ends having read it far less
// often than it was looked at. A limit of none ends it at its first look.
TEST(SealCheckBounds, AnOperationReadsTheProcessorClockOnlyWhenItsLimitCouldBeSpent)
{
    {
        ofd::OperationLimit roomy("roomy operation", nullptr, 100);
        const unsigned long long before = ofd::OperationClock::processorReadings();
        for (int look = 0; look < 100000; ++look)
            ASSERT_FALSE(roomy.reached());
        EXPECT_LE(ofd::OperationClock::processorReadings() - before, 10u);
    }
    {
        ofd::OperationLimit brief("brief operation", nullptr, 0.001 / ofd::kBuildSlowness);
        const unsigned long long before = ofd::OperationClock::processorReadings();
        unsigned long long looks = 1;
        for (volatile unsigned sink = 0; !brief.reached(); ++looks)
            for (int step = 0; step < 100; ++step)
                sink = sink + 1;
        EXPECT_TRUE(brief.timedOut());
        EXPECT_LT(ofd::OperationClock::processorReadings() - before, looks / 4) << looks << " looks";
    }
    ofd::OperationLimit none("operation of no time", nullptr, 0);
    EXPECT_TRUE(none.reached());
    EXPECT_TRUE(none.timedOut());
}

// One signature naming one part 20,000 times digests it once, and looks at its caller at each naming and at
// its processor time every few: a clock that jumps, or an abort, at one look ends the check there, said as a
// check out of time or stopped, and the clock is not looked at again.
std::atomic<int> g_looks{0};
std::atomic<int> g_lookThatEnds{0};
std::atomic<bool> g_endByAbort{false};
ofd::RenderControl *g_lookedControl = nullptr;

double countingSeconds()
{
    const int look = ++g_looks;
    if (look != g_lookThatEnds.load())
        return 0;
    // An abort is seen at the next look, which asks the caller before the clock.
    if (g_endByAbort.load()) {
        g_lookedControl->abort();
        return 0;
    }
    return 1e9;
}

// Starts the counting clock's count over for a check under `control`, to end at look `endAtLook` (0: never).
void countLooks(ofd::RenderControl &control, int endAtLook, bool byAbort)
{
    g_lookedControl = &control;
    g_looks = 0;
    g_lookThatEnds = endAtLook;
    g_endByAbort = byAbort;
}

TEST(SealCheckBounds, ASignatureNamingOnePartOverAndOverEndsAtItsLimitOrAbortAtOnce)
{
    using F = ofd::SignatureFinding;
    constexpr int kNamings = 20000;
    SealFixture options;
    options.moreParts = {{kBig, Bytes(size_t(1) << 20, 'z')}};
    options.moreReferences.assign(kNamings, kBig);
    const auto package = sealPackage(options);
    const auto signatures = loadSignatures(package, kList);
    ASSERT_EQ(signatures->getSignatures().size(), 1u);
    const struct {
        const char *name;
        int endAtLook;  // 0: never
        bool byAbort;
        ofd::SealVerdict verdict;
        F::Check check;
    } cases[] = {
        {"every naming looked at", 0, false, ofd::SealVerdict::Verified, F::Description},
        {"the limit reached at the 100th look", 100, false, ofd::SealVerdict::Uncheckable, F::TimeLimit},
        {"aborted at the 100th look", 100, true, ofd::SealVerdict::Uncheckable, F::Stopped},
    };
    ofd::OperationLimit::setClock(countingSeconds);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ofd::RenderControl control;
        countLooks(control, c.endAtLook, c.byAbort);
        package->fetches.clear();
        ofd::OFDValidator validator(signatures);
        validator.setControl(&control);
        const auto records = validator.executeOFDVerify();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records.front().verdict(), c.verdict);
        if (c.endAtLook == 0) {
            EXPECT_GT(g_looks.load(), kNamings / 100) << "the clock is looked at all through the namings";
        } else {
            EXPECT_EQ(g_looks.load(), c.endAtLook) << "no look at the clock after the end";
            ASSERT_EQ(records.front().findings.size(), 1u);
            EXPECT_EQ(records.front().findings.front().check, c.check);
        }
        EXPECT_EQ(package->fetches[kBig], 1);
    }
    ofd::OperationLimit::setClock(nullptr);
}

// Forty signatures, each protecting the same three parts besides its own files: each part is looked up and
// digested once for all of them, and each signature's seal file read once as protected and once as compared.
TEST(SealCheckBounds, ManySignaturesOverTheSamePartsLookUpAndDigestEachPartOnce)
{
    SealFixture options;
    const std::vector<std::string> parts = {"Doc_0/Res/a.bin", "Doc_0/Res/b.bin", "Doc_0/Res/c.bin"};
    for (const std::string &part : parts) {
        options.moreParts.emplace_back(part, Bytes(size_t(64) << 10, static_cast<unsigned char>(part[10])));
        options.moreReferences.push_back(part);
    }
    auto package = sealPackage(options, nullptr, 40);
    ofd::OFDValidator validator(loadSignatures(package, kList));
    package->fetches.clear();
    package->lookups.clear();
    const auto records = validator.executeOFDVerify();
    ASSERT_EQ(records.size(), 40u);
    for (size_t index = 0; index < records.size(); ++index)
        EXPECT_EQ(records[index].verdict(), ofd::SealVerdict::Verified) << index;
    for (const char *part : {"Doc_0/Res/a.bin", "Doc_0/Res/b.bin", "Doc_0/Res/c.bin", "OFD.xml", "Doc_0/Document.xml",
                             "Doc_0/Pages/Page_0/Content.xml"}) {
        EXPECT_EQ(package->fetches[part], 1) << part;
        // Found once for the check and once more by its one read, however many signatures name it.
        EXPECT_LE(package->lookups[part], 2) << part;
    }
    for (int signature = 0; signature < 40; ++signature)
        EXPECT_EQ(package->fetches["Doc_0/Signs/Sign_" + std::to_string(signature) + "/Seal.esl"], 2) << signature;
}

// A digest's place kept by its asker answers as the entry's name does, the entry read once; kept for one
// algorithm and asked for another, it is that algorithm's place.
TEST(SealCheckBounds, ADigestPlaceKeptByItsAskerAnswersAsTheNameDoes)
{
    auto package = std::make_shared<MemoryPackage>();
    package->put("Doc_0/Res/a.bin", Bytes(size_t(64) << 10, 'a'));
    ofd::CheckReads reads(package, ofd::CheckReads::kFloor);
    ofd::CheckReads::DigestPlace place;
    EXPECT_FALSE(place.holds(EVP_sm3()));
    const ofd::CheckReads::Result first = reads.digestOf("Doc_0/Res/a.bin", EVP_sm3(), place);
    EXPECT_TRUE(place.holds(EVP_sm3()));
    const ofd::CheckReads::Result again = reads.digestOf("Doc_0/Res/a.bin", EVP_sm3(), place);
    const ofd::CheckReads::Result byName = reads.digestOf("doc_0/res/A.bin", EVP_sm3());
    ASSERT_EQ(first.bytes->size(), 32u);
    EXPECT_EQ(*again.bytes, *first.bytes);
    EXPECT_EQ(*byName.bytes, *first.bytes);
    const ofd::CheckReads::Result other = reads.digestOf("Doc_0/Res/a.bin", EVP_sha256(), place);
    EXPECT_TRUE(place.holds(EVP_sha256()));
    EXPECT_NE(*other.bytes, *first.bytes);
    EXPECT_EQ(*reads.digestOf("Doc_0/Res/a.bin", EVP_sha256()).bytes, *other.bytes);
    EXPECT_EQ(package->fetches["Doc_0/Res/a.bin"], 2) << "once for each algorithm";
}

// A check aborted once its descriptions are read weighs and reads nothing more: every signature says the check
// stopped before it, and no part a description names is looked up.
TEST(SealCheckBounds, ACheckAbortedOnceItsDescriptionsAreReadLooksUpNoPart)
{
    SealFixture options;
    options.moreParts.emplace_back("Doc_0/Res/a.bin", Bytes(1024, 'a'));
    options.moreReferences.push_back("Doc_0/Res/a.bin");
    auto package = sealPackage(options, nullptr, 3);
    const auto signatures = loadSignatures(package, kList);
    ASSERT_TRUE(signatures->readDescriptions(nullptr, nullptr, true));
    ofd::OFDValidator validator(signatures);
    ofd::RenderControl control;
    control.abort();
    validator.setControl(&control);
    package->lookups.clear();
    EXPECT_TRUE(validator.executeOFDVerify().empty()) << "no signature reached";
    for (const char *part : {"Doc_0/Res/a.bin", "Doc_0/Document.xml"})
        EXPECT_EQ(package->lookups[part], 0) << part;
}

// ---- A heavy signature listed before the others.

// The zip files of a package, with a hook on each read in pieces, adding up the bytes each entry's reads
// inflate.
class WatchedZipFiles : public ofd::ZipPackageFiles {
public:
    using ofd::ZipPackageFiles::ZipPackageFiles;
    ReadResult readInPieces(const std::string &name, std::uint64_t maxBytes, const Piece &piece) const override
    {
        if (onRead)
            onRead(name);
        return ofd::ZipPackageFiles::readInPieces(name, maxBytes, [&](const unsigned char *data, std::size_t length) {
            inflated[name] += length;
            return piece(data, length);
        });
    }
    std::function<void(const std::string &)> onRead;
    mutable std::map<std::string, std::uint64_t> inflated;
};

// The bytes one signature's check may inflate here, and the parts the heavy signature names: more than that.
constexpr std::uint64_t kSignatureBudget = std::uint64_t(2) << 20;

// The package's signatures checked as an opened file's are: through its zip archive, each signature within
// kSignatureBudget unless `ownBounds`. `work` hears the units the check did.
struct ZipCheck {
    std::function<void(const std::string &)> onRead;
    bool ownBounds = false;
    std::uint64_t *work = nullptr;
};

std::vector<ofd::SignatureStatusInfo> verifyZip(const std::string &zip, const ZipCheck &check = {})
{
    auto archive = ofd::OFDArchive::getOFDArchive();
    EXPECT_TRUE(archive->openZipStream(Bytes(zip.begin(), zip.end()), ofd::ZipArchive::ReadOnly));
    auto package = std::make_shared<WatchedZipFiles>(archive, "Doc_0");
    package->onRead = check.onRead;
    auto signatures = std::make_shared<ofd::Signatures>(package);
    EXPECT_TRUE(signatures->loadStream(archive->fetchString(kList)));
    ofd::OFDValidator validator(signatures);
    if (!check.ownBounds)
        validator.setCheckBudget(kSignatureBudget);
    auto records = validator.executeOFDVerify();
    if (check.work != nullptr)
        *check.work = validator.checkWork();
    return records;
}

bool hasFinding(const ofd::SignatureStatusInfo &record, ofd::SignatureFinding::Check check, ofd::SealVerdict verdict)
{
    return std::any_of(record.findings.begin(), record.findings.end(), [&](const ofd::SignatureFinding &finding) {
        return finding.check == check && finding.status == int(verdict);
    });
}

// A signature listed first that asks for more bytes than one check may read, or more time, leaves the seals
// after it with the verdicts and the words they have alone, on the file as signed and on the file whose page
// changed. The heavy one cannot be checked for its bytes, naming its own file that passes its budget, or,
// when its check spends its time, for its time.
TEST(SealCheckBounds, AHeavySignatureListedFirstLeavesTheOthersVerdictsAlone)
{
    using F = ofd::SignatureFinding;
    using V = ofd::SealVerdict;
    // The bytes decide here, not the machine's speed.
    const OperationSeconds roomy(600);
    const struct {
        const char *name;
        bool pageChanged;
        std::vector<int> verdicts;
    } variants[] = {{"as signed", false, {1, 0}}, {"page 1 changed by one blank", true, {1, 1}}};
    for (const auto &variant : variants) {
        SCOPED_TRACE(variant.name);
        TwoSealsEdit edit;
        edit.pageChanged = variant.pageChanged;
        const auto alone = verifyZip(twoSealsZip(edit));
        ASSERT_EQ(alone.size(), 2u);
        EXPECT_EQ(alone[0].status, variant.verdicts[0]);
        EXPECT_EQ(alone[1].status, variant.verdicts[1]);

        edit.heavy = 1;
        const std::string heavy = twoSealsZip(edit);
        const auto afterHeavy = verifyZip(heavy);
        ASSERT_EQ(afterHeavy.size(), 3u);
        EXPECT_NE(afterHeavy[0].verdict(), V::Verified);
        EXPECT_TRUE(hasFinding(afterHeavy[0], F::ContentDigest, V::Uncheckable)) << "too many bytes";
        EXPECT_FALSE(hasFinding(afterHeavy[0], F::TimeLimit, V::Uncheckable));
        // Its second part of 1 MB is the one that passes its 2 MB.
        const auto overBudget = std::find_if(afterHeavy[0].findings.begin(), afterHeavy[0].findings.end(),
                                             [](const F &finding) { return finding.status == int(V::Uncheckable); });
        ASSERT_NE(overBudget, afterHeavy[0].findings.end());
        EXPECT_NE(overBudget->reason.find(
                      "the file /Doc_0/Res/heavy_1.bin would take the signature's check past the 2097152 units"),
                  std::string::npos)
            << overBudget->reason;
        for (size_t index = 0; index < alone.size(); ++index) {
            EXPECT_EQ(toldOf(afterHeavy[index + 1]), toldOf(alone[index])) << index;
            EXPECT_EQ(afterHeavy[index + 1].sealName, alone[index].sealName) << index;
        }

        // The test's clock runs out while the heavy signature reads its parts.
        const TestClock clock;
        ZipCheck spending;
        spending.onRead = [](const std::string &name) {
            if (name.rfind(kHeavyPart, 0) == 0)
                TestClock::spendAll();
        };
        const auto outOfTime = verifyZip(heavy, spending);
        ASSERT_EQ(outOfTime.size(), 3u);
        EXPECT_EQ(outOfTime[0].verdict(), V::Uncheckable);
        ASSERT_EQ(outOfTime[0].findings.size(), 1u);
        EXPECT_EQ(outOfTime[0].findings.front().check, F::TimeLimit) << "worded as a check out of time";
        EXPECT_NE(outOfTime[0].findings.front().reason.find("s of processor time one check may take, while digesting "
                                                            "/Doc_0/Res/heavy_0.bin"),
                  std::string::npos)
            << "says the time it had and what it was doing: " << outOfTime[0].findings.front().reason;
        for (size_t index = 0; index < alone.size(); ++index)
            EXPECT_EQ(toldOf(outOfTime[index + 1]), toldOf(alone[index])) << index;
    }
}

// Forty seals of one maker and one signer: the check decodes their two certificates once each, and a seal
// among them whose signer's signature was altered fails alone, as it does checked on its own.
TEST(SealCheckBounds, SignaturesSharingCertificatesDecodeThemOnceAndEachHasItsOwnVerdict)
{
    using V = ofd::SealVerdict;
    constexpr int kSignatures = 40;
    constexpr int kAltered = 17;
    SealFixture options;
    options.sameCertificates = true;
    const auto intact = sealPackage(options, nullptr, kSignatures);
    auto altered = std::make_shared<MemoryPackage>(*intact);
    // The last byte of the signer's signature, the value's last element.
    altered->flipByte("Doc_0/Signs/Sign_" + std::to_string(kAltered) + "/SignedValue.dat", -1);

    for (const bool alter : {false, true}) {
        SCOPED_TRACE(alter ? "one signature altered" : "as signed");
        ofd::OFDValidator validator(loadSignatures(alter ? altered : intact, kList));
        const std::uint64_t decodedBefore = ofd::Certificate::decodedFromDer();
        const auto records = validator.executeOFDVerify();
        const std::uint64_t decoded = ofd::Certificate::decodedFromDer() - decodedBefore;
        ASSERT_EQ(records.size(), size_t(kSignatures));
        for (int index = 0; index < kSignatures; ++index) {
            const bool bad = alter && index == kAltered;
            EXPECT_EQ(records[index].verdict(), bad ? V::ContentFailed : V::Verified) << index;
            if (bad)
                EXPECT_TRUE(hasFinding(records[index], ofd::SignatureFinding::SignedValue, V::ContentFailed));
        }
        EXPECT_EQ(decoded, 2u) << "the maker's and the signer's certificate";
        if (alter) {
            // Checked alone, the altered seal and the sound one after it say what they said among the others.
            const auto signatures = loadSignatures(altered, kList);
            const ofd::OFDValidator alone(signatures);
            for (const int index : {kAltered, kAltered + 1}) {
                const auto &[description, entry] = signatures->getSignatures()[size_t(index)];
                EXPECT_EQ(toldOf(alone.verifySignature(*description, entry)), toldOf(records[size_t(index)])) << index;
            }
        }
    }
}

// Fifty signatures that carry one seal: the check verifies that seal's maker's signature once, and each
// signer's signature, so fifty-one signatures in all. A signature among them whose seal's maker signature was
// changed is still found, and each verdict is what the signature says checked alone.
TEST(SealCheckBounds, SignaturesSharingOneSealVerifyItsMakerSignatureOnce)
{
    using V = ofd::SealVerdict;
    constexpr int kSignatures = 50;
    constexpr int kChanged = 23;
    SealFixture options;
    options.sameSeal = true;
    const auto intact = sealPackage(options, nullptr, kSignatures);
    auto changed = std::make_shared<MemoryPackage>(*intact);
    {
        // The last byte of the seal is the last of its maker's signature: changed in the seal file and in the
        // seal the signed value holds.
        const std::string folder = "Doc_0/Signs/Sign_" + std::to_string(kChanged) + "/";
        const Bytes seal = intact->get(folder + "Seal.esl");
        const Bytes value = intact->get(folder + "SignedValue.dat");
        const auto at = std::search(value.begin(), value.end(), seal.begin(), seal.end());
        ASSERT_NE(at, value.end());
        changed->flipByte(folder + "Seal.esl", -1);
        changed->flipByte(folder + "SignedValue.dat", long(at - value.begin()) + long(seal.size()) - 1);
    }

    for (const bool change : {false, true}) {
        SCOPED_TRACE(change ? "one seal changed" : "as signed");
        const auto signatures = loadSignatures(change ? changed : intact, kList);
        ofd::OFDValidator validator(signatures);
        const std::uint64_t before = ofd::EncrDigest_SM2::verificationsMade();
        const auto records = validator.executeOFDVerify();
        const std::uint64_t verifications = ofd::EncrDigest_SM2::verificationsMade() - before;
        ASSERT_EQ(records.size(), size_t(kSignatures));
        for (int index = 0; index < kSignatures; ++index) {
            const bool bad = change && index == kChanged;
            EXPECT_EQ(records[size_t(index)].verdict() == V::Verified, !bad) << index;
            EXPECT_EQ(hasFinding(records[size_t(index)], ofd::SignatureFinding::SealMakerSignature, V::CertificateFault), bad)
                << index;
        }
        if (!change) {
            EXPECT_EQ(verifications, std::uint64_t(kSignatures) + 1) << "each signer's signature, and the maker's once";
            continue;
        }
        const ofd::OFDValidator alone(signatures);
        for (const int index : {kChanged - 1, kChanged, kChanged + 1}) {
            const auto &[description, entry] = signatures->getSignatures()[size_t(index)];
            EXPECT_EQ(toldOf(alone.verifySignature(*description, entry)), toldOf(records[size_t(index)])) << index;
        }
    }
}

// A check that reads the descriptions itself inflates each once: the digest their signed values compare is
// taken as they are read for the model, and counted against each signature as that read. Descriptions a render
// read before are read once more by the check. Either way a description changed after signing fails alone, the
// signatures of one maker and signer decode their two certificates once, and the verdicts are the same.
TEST(SealCheckBounds, EachDescriptionIsInflatedOncePerCheckAndSharedCertificatesDecodedOnce)
{
    using V = ofd::SealVerdict;
    constexpr int kSignatures = 12;
    constexpr int kChanged = 5;
    SealFixture options;
    options.sameCertificates = true;
    const auto intact = sealPackage(options, nullptr, kSignatures);
    const auto descriptionOf = [](int index) { return "Doc_0/Signs/Sign_" + std::to_string(index) + "/Signature.xml"; };
    auto changed = std::make_shared<MemoryPackage>(*intact);
    std::string text = changed->text(descriptionOf(kChanged));
    text.replace(text.find("Marvane"), 7, "Marvano");
    changed->put(descriptionOf(kChanged), text);

    const struct {
        bool change;
        bool renderReadsFirst;
    } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.change ? "one description changed" : "as signed") +
                     (c.renderReadsFirst ? ", descriptions read before by a render" : ""));
        const auto package = std::make_shared<MemoryPackage>(c.change ? *changed : *intact);
        const auto signatures = loadSignatures(package, kList);
        if (c.renderReadsFirst)
            ASSERT_TRUE(signatures->readDescriptions(nullptr));
        package->fetches.clear();
        ofd::OFDValidator validator(signatures);
        const std::uint64_t decodedBefore = ofd::Certificate::decodedFromDer();
        const auto records = validator.executeOFDVerify();
        EXPECT_EQ(ofd::Certificate::decodedFromDer() - decodedBefore, 2u) << "the maker's and the signer's";
        ASSERT_EQ(records.size(), size_t(kSignatures));
        for (int index = 0; index < kSignatures; ++index) {
            EXPECT_EQ(package->fetches[descriptionOf(index)], 1) << index;
            const bool bad = c.change && index == kChanged;
            EXPECT_EQ(records[size_t(index)].verdict(), bad ? V::ContentFailed : V::Verified) << index;
            if (bad)
                EXPECT_TRUE(hasFinding(records[size_t(index)], ofd::SignatureFinding::Description, V::ContentFailed));
        }
    }
}

// A seal's picture is one object while the package is open: checked again, each signature gives the object
// it gave before, and seals with other pictures keep their own.
TEST(SealCheckBounds, EachSealPictureIsKeptOncePerPackage)
{
    constexpr size_t kSignatures = 6;
    const auto signatures = loadSignatures(sealPackage(SealFixture(), nullptr, int(kSignatures)), kList);
    const auto first = ofd::OFDValidator(signatures).executeOFDVerify();
    const auto again = ofd::OFDValidator(signatures).executeOFDVerify();
    ASSERT_EQ(first.size(), kSignatures);
    ASSERT_EQ(again.size(), kSignatures);
    for (size_t index = 0; index < kSignatures; ++index) {
        ASSERT_TRUE(first[index].sealPicture) << index;
        EXPECT_EQ(again[index].sealPicture.get(), first[index].sealPicture.get()) << index;
        if (index > 0)
            EXPECT_NE(first[index].sealPicture.get(), first[index - 1].sealPicture.get()) << index;
    }
}

// An entry that inflates far past what it stores is read as any other, within the signature's allowance (the
// floor, and a fixed factor times what its files store): a part of one byte repeated over a megabyte is
// verified, and a page padded with blanks after signing (a megabyte that stores in a few kilobytes) says it was
// modified, each inflated whole, once; a part of one byte repeated over 4 MB is past the allowance and cannot
// be checked, the words naming it and the bound, and is not inflated past the bound.
TEST(SealCheckBounds, AnEntryInflatingFarPastWhatItStoresIsReadAndJudged)
{
    using F = ofd::SignatureFinding;
    using V = ofd::SealVerdict;
    const char page[] = "Doc_0/Pages/Page_0/Content.xml";
    const struct {
        const char *name;
        std::string part;   // kBig's bytes, protected
        size_t pagePadding;  // blanks appended to the page after signing
        V verdict;
    } cases[] = {
        {"1 MB of one byte", std::string(size_t(1) << 20, 'z'), 0, V::Verified},
        {"1 MB that does not deflate", noise(size_t(1) << 20, 1), 0, V::Verified},
        {"a page padded with 1.1 MB of blanks", "small", 1100000, V::ContentFailed},
        {"4 MB of one byte", std::string(size_t(4) << 20, 'z'), 0, V::Uncheckable},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        SealFixture options;
        options.moreParts = {{kBig, Bytes(c.part.begin(), c.part.end())}};
        options.moreReferences = {kBig};
        const auto package = sealPackage(options);
        marvane::test::ZipEntries entries;
        for (const auto &[name, bytes] : package->entries)
            entries[name] = std::string(bytes.begin(), bytes.end());
        entries.at(page) += std::string(c.pagePadding, ' ');
        const std::string zip = marvane::test::buildZip(entries);
        auto archive = ofd::OFDArchive::getOFDArchive();
        ASSERT_TRUE(archive->openZipStream(Bytes(zip.begin(), zip.end()), ofd::ZipArchive::ReadOnly));
        if (c.pagePadding > 0) {
            EXPECT_LT(archive->storedBytesOf(page) * 64, c.pagePadding) << "it inflates past 64 times what it stores";
        }
        auto files = std::make_shared<WatchedZipFiles>(archive, "Doc_0");
        auto signatures = std::make_shared<ofd::Signatures>(files);
        ASSERT_TRUE(signatures->loadStream(archive->fetchString(kList)));
        const auto records = ofd::OFDValidator(signatures).executeOFDVerify();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records.front().verdict(), c.verdict);
        EXPECT_EQ(files->inflated[page], entries.at(page).size());
        if (c.verdict != V::Uncheckable) {
            EXPECT_EQ(files->inflated[kBig], c.part.size());
        } else {
            EXPECT_LT(files->inflated[kBig], c.part.size() / 2) << "not inflated past the allowance";
        }
        if (c.verdict == V::Verified)
            continue;
        ASSERT_EQ(records.front().findings.size(), 1u);
        EXPECT_EQ(records.front().findings.front().check, F::ContentDigest);
        const std::string &reason = records.front().findings.front().reason;
        if (c.verdict == V::ContentFailed) {
            EXPECT_NE(reason.find("changed after signing"), std::string::npos) << reason;
        } else {
            EXPECT_NE(reason.find(std::string("/") + kBig), std::string::npos) << reason;
            EXPECT_NE(reason.find("units of work it may do"), std::string::npos) << reason;
            EXPECT_NE(reason.find("cannot be checked"), std::string::npos) << reason;
        }
    }
}

// The record's finding that it cannot be checked; null for none.
const ofd::SignatureFinding *uncheckable(const ofd::SignatureStatusInfo &record)
{
    for (const ofd::SignatureFinding &finding : record.findings) {
        if (finding.status == int(ofd::SealVerdict::Uncheckable))
            return &finding;
    }
    return nullptr;
}

// What the junk signatures of an edited two_seals.ofd store in its zip: their parts and descriptions, and the
// signed value each names (shared or not), counted once for each signature, as its allowance counts it.
std::uint64_t junkStored(const std::string &zip, const TwoSealsEdit &edit)
{
    auto archive = ofd::OFDArchive::getOFDArchive();
    EXPECT_TRUE(archive->openZipStream(Bytes(zip.begin(), zip.end()), ofd::ZipArchive::ReadOnly));
    std::uint64_t stored = 0;
    for (int signature = 0; signature < edit.heavy; ++signature) {
        const std::string folder = "Doc_0/Signs/Sign_H" + std::to_string(signature);
        stored += archive->storedBytesOf(folder + "/Signature.xml");
        stored += archive->storedBytesOf(edit.stampedValueBytes != 0 ? folder + "/SignedValue.dat"
                                                                     : "Doc_0/Signs/Sign_1/SignedValue.dat");
        for (int part = 0; part < edit.partsEach; ++part)
            stored += archive->storedBytesOf(kHeavyPart + std::to_string(signature * edit.partsEach + part) + ".bin");
    }
    return stored;
}

// Signatures listed before or after two real seals leave the seals the verdicts and the words they have alone,
// on the file as signed and on the file whose page changed, each signature on its own allowance (the floor, and
// a fixed factor times what its own files store): a dozen naming a part of 1 MB of zeros each are read and
// judged; one naming 65,535 KiB of zeros, one whose description is blanks filling what one description may hold
// but a kilobyte, and four naming twenty parts of 1 MB each are past their allowances: each says it cannot be
// checked, naming the file that would pass it (and may be found failed too, by a file its allowance still
// reads). The check does what the seals do alone and, for each junk
// signature, at most its own allowance: its work grows with what the junk stores, not with what it inflates to.
TEST(SealCheckBounds, ASealKeepsItsVerdictWhateverSignaturesTheListNamesBesideIt)
{
    using V = ofd::SealVerdict;
    const OperationSeconds roomy(600);
    constexpr std::uint64_t kMegabyte = std::uint64_t(1) << 20;
    const auto manyParts = [](int heavy, int parts) {
        TwoSealsEdit edit = junkOfZeros(heavy, kMegabyte);
        edit.partsEach = parts;
        return edit;
    };
    const struct {
        const char *name;
        TwoSealsEdit edit;
        // The file the first junk signature's words name, when it cannot be checked (it may also be found
        // failed, by a file its allowance still reads); none: each is read and judged, and fails.
        const char *pastItsBound;
    } cases[] = {
        {"twelve signatures of 1 MB listed first", junkOfZeros(12, kMegabyte), nullptr},
        {"the same listed last", junkOfZeros(12, kMegabyte, 0, false), nullptr},
        {"one signature of 65,535 KiB of zeros listed first", junkOfZeros(1, 65535 * kMegabyte / 1024), "/Doc_0/Res/heavy_0.bin"},
        {"one signature whose description is 64 MiB of blanks less 1 KiB, listed first",
         junkOfZeros(1, 1024, ofd::Signatures::kMaxDescriptionBytes - 1024 - 600), "/Doc_0/Signs/Sign_H0/Signature.xml"},
        {"four signatures of twenty parts of 1 MB listed first", manyParts(4, 20), "/Doc_0/Res/heavy_"},
    };
    ZipCheck ownBounds;
    ownBounds.ownBounds = true;
    for (const bool pageChanged : {false, true}) {
        TwoSealsEdit plain;
        plain.pageChanged = pageChanged;
        std::uint64_t aloneWork = 0;
        ownBounds.work = &aloneWork;
        const auto alone = verifyZip(twoSealsZip(plain), ownBounds);
        ASSERT_EQ(alone.size(), 2u);
        EXPECT_EQ(alone[1].verdict(), pageChanged ? V::ContentFailed : V::Verified);
        for (const auto &c : cases) {
            SCOPED_TRACE(std::string(c.name) + (pageChanged ? ", page 1 changed" : ""));
            TwoSealsEdit changed = c.edit;
            changed.pageChanged = pageChanged;
            std::uint64_t work = 0;
            ownBounds.work = &work;
            const std::string zip = twoSealsZip(changed);
            const auto records = verifyZip(zip, ownBounds);
            ASSERT_EQ(records.size(), size_t(2 + c.edit.heavy));
            const size_t firstSeal = c.edit.heavyFirst ? size_t(c.edit.heavy) : 0;
            for (size_t index = 0; index < records.size(); ++index) {
                if (index == firstSeal || index == firstSeal + 1) {
                    EXPECT_EQ(toldOf(records[index]), toldOf(alone[index - firstSeal])) << index;
                    EXPECT_EQ(records[index].sealName, alone[index - firstSeal].sealName) << index;
                    EXPECT_EQ(records[index].signer, alone[index - firstSeal].signer) << index;
                    continue;
                }
                if (c.pastItsBound != nullptr) {
                    EXPECT_NE(records[index].verdict(), V::Verified) << index;
                } else {
                    EXPECT_EQ(records[index].verdict(), V::ContentFailed) << "judged on its own files: " << index;
                }
            }
            if (c.pastItsBound != nullptr) {
                const ofd::SignatureFinding *past = uncheckable(records[c.edit.heavyFirst ? 0 : 2]);
                ASSERT_NE(past, nullptr);
                EXPECT_NE(past->reason.find(c.pastItsBound), std::string::npos) << past->reason;
                EXPECT_NE(past->reason.find("units of work it may do"), std::string::npos) << past->reason;
            }
            // A junk signature read and judged did its part's work; none did more than its own allowance.
            const std::uint64_t heavy = std::uint64_t(c.edit.heavy);
            if (c.pastItsBound == nullptr) {
                EXPECT_GE(work, aloneWork + heavy * c.edit.partBytes) << "work counted";
            }
            EXPECT_LE(work, aloneWork + heavy * ofd::CheckReads::kFloor +
                                ofd::CheckReads::kStoredRatio * junkStored(zip, changed))
                << "work counted";
        }
    }
}

// A list of 20,000 entries naming descriptions no entry holds, before a real seal, its descriptions read before
// (by a render): a check whose caller aborted builds no record, nor logs a missing description, however many
// the list names. Not aborted, each missing one says so, and the seal verifies.
TEST(SealCheckBounds, ACheckAbortedAmongManyMissingDescriptionsEndsAtOnce)
{
    constexpr int kMissing = 20000;
    auto package = sealPackage();
    std::string list;
    for (int entry = 0; entry < kMissing; ++entry)
        list += "<ofd:Signature ID=\"m" + std::to_string(entry) + "\" Type=\"Seal\" BaseLoc=\"/Doc_0/Signs/Missing_" +
                std::to_string(entry) + "/Signature.xml\"/>";
    std::string text = package->text(kList);
    text.insert(text.find("<ofd:Signature "), list);
    package->put(kList, text);
    for (const bool aborted : {true, false}) {
        SCOPED_TRACE(aborted ? "aborted" : "not aborted");
        const auto signatures = loadSignatures(package, kList);
        ASSERT_TRUE(signatures->readDescriptions(nullptr));
        ofd::RenderControl control;
        if (aborted)
            control.abort();
        ofd::OFDValidator validator(signatures);
        validator.setControl(&control);
        marvane::test::newLogLines();
        const auto records = validator.executeOFDVerify();
        const std::string log = marvane::test::newLogLines();
        EXPECT_EQ(countOf(log, "missing or empty"), aborted ? 0 : kMissing);
        ASSERT_EQ(records.size(), aborted ? 0u : size_t(kMissing + 1));
        if (!aborted)
            EXPECT_EQ(records.back().verdict(), ofd::SealVerdict::Verified);
    }
}

// The descriptions are read for the operation that asks, within its control: a render's stamps or a check
// aborted while they are read end at the next description and keep nothing, and the next asker reads them
// all, whole.
TEST(SealCheckBounds, DescriptionsReadForAnAskerThatAbortsAreReadWholeByTheNext)
{
    for (const bool byTheCheck : {false, true}) {
        SCOPED_TRACE(byTheCheck ? "read by a check" : "read by a render's stamps");
        auto package = watchedSealPackage(3);
        ofd::RenderControl control;
        package->onRead = [&control](const std::string &name) {
            if (name.find("Sign_1/Signature.xml") != std::string::npos)
                control.abort();
        };
        const auto signatures = loadSignatures(package, kList);
        if (byTheCheck) {
            ofd::OFDValidator validator(signatures);
            validator.setControl(&control);
            EXPECT_TRUE(validator.executeOFDVerify().empty()) << "no signature reached";
        } else {
            ofd::SealStamps stamps(signatures);
            EXPECT_TRUE(stamps.onPage(ofd::ST_TID(3), &control).empty());
        }
        EXPECT_EQ(package->fetches["Doc_0/Signs/Sign_2/Signature.xml"], 0) << "the reading ends at the abort";
        EXPECT_EQ(package->fetches["Doc_0/Signs/Sign_0/SignedValue.dat"], 0);

        package->onRead = nullptr;
        ofd::SealStamps stamps(signatures);
        EXPECT_EQ(stamps.onPage(ofd::ST_TID(3), nullptr).size(), 3u) << "read whole by the next asker";
        EXPECT_EQ(package->fetches["Doc_0/Signs/Sign_2/Signature.xml"], 1);
        const auto records = ofd::OFDValidator(signatures).executeOFDVerify();
        ASSERT_EQ(records.size(), 3u);
        for (const auto &record : records)
            EXPECT_EQ(record.verdict(), ofd::SealVerdict::Verified);
        EXPECT_EQ(package->fetches["Doc_0/Signs/Sign_2/Signature.xml"], 2) << "once read, and once digested";
    }
}

// ---- Locations no entry has, searched among long entry names.

// The zip files of a package whose searches among the entry names abort `control`, when set, at their first
// piece.
class AbortingSearchFiles : public ofd::ZipPackageFiles {
public:
    using ofd::ZipPackageFiles::ZipPackageFiles;
    SearchResult firstContaining(const std::string &name, const std::function<bool(const std::string &)> &accept,
                                 const SearchGate &gate, std::string &found) const override
    {
        const SearchGate aborting = [&](std::uint64_t bytes) {
            if (control != nullptr)
                control->abort();
            return !gate || gate(bytes);
        };
        return ofd::ZipPackageFiles::firstContaining(name, accept, aborting, found);
    }
    ofd::RenderControl *control = nullptr;
};

// A location that no entry has, "B" and 31,999 "A"s, named by a signature as a protected file or by the list as
// a description, in a package of sixteen entries each about 64,000 letters long, in which every "B" is followed
// by 31,998 "A"s: a search for it compares about the names' bytes. The check's search hears its abort at the
// next piece of names, and the check ends there; without an abort it runs to its end and finds nothing.
TEST(SealCheckBounds, ALongMissingLocationIsSearchedInPiecesThatHearTheCheckAbort)
{
    const std::string missing = "/B" + std::string(31999, 'A');
    const std::string halfName = "B" + std::string(31998, 'A');
    constexpr std::uint64_t kNames = 16;
    for (const bool inList : {false, true}) {
        for (const bool aborted : {false, true}) {
            SCOPED_TRACE(std::string(inList ? "a description" : "a protected file") +
                         (aborted ? ", aborted" : ""));
            SealFixture options;
            for (std::uint64_t name = 0; name < kNames; ++name)
                options.moreParts.push_back({"Doc_0/Res/" + halfName + halfName + std::to_string(name), Bytes(1, 'x')});
            if (!inList)
                options.moreReferences = {missing};
            const auto sealed = sealPackage(options, nullptr, 1);
            marvane::test::ZipEntries entries;
            for (const auto &[name, bytes] : sealed->entries) {
                if (!name.empty() && name.back() != '/')
                    entries[name] = std::string(bytes.begin(), bytes.end());
            }
            if (inList) {
                std::string &list = entries.at(kList);
                const std::string root = "<ofd:Signatures xmlns:ofd=\"http://www.ofdspec.org/2016\">";
                ASSERT_NE(list.find(root), std::string::npos);
                list.insert(list.find(root) + root.size(),
                            "<ofd:Signature ID=\"s9\" Type=\"Seal\" BaseLoc=\"" + missing + "\"/>");
            }
            const std::string zip = marvane::test::buildZip(entries, marvane::test::ZipMethod::Store);
            auto archive = ofd::OFDArchive::getOFDArchive();
            ASSERT_TRUE(archive->openZipStream(Bytes(zip.begin(), zip.end()), ofd::ZipArchive::ReadOnly));
            auto files = std::make_shared<AbortingSearchFiles>(archive, "Doc_0");
            ofd::RenderControl control;
            if (aborted)
                files->control = &control;
            auto signatures = std::make_shared<ofd::Signatures>(files);
            ASSERT_TRUE(signatures->loadStream(archive->fetchString(kList)));
            ofd::OFDValidator validator(signatures);
            validator.setControl(&control);
            const std::uint64_t verifiedBefore = ofd::EncrDigest_SM2::verificationsMade();
            const auto records = validator.executeOFDVerify();

            const std::uint64_t compared = archive->nameWork().compared;
            // Aborted, the description's search ends the reading, reaching no signature; the protected file's ends
            // the check of the one signature it reached.
            ASSERT_EQ(records.size(), aborted ? (inList ? 0u : 1u) : inList ? 2u : 1u)
                << "no record of a signature not reached";
            if (aborted) {
                EXPECT_EQ(compared, 0u) << "the abort is heard before the first piece";
                for (const auto &record : records) {
                    EXPECT_EQ(record.verdict(), ofd::SealVerdict::Uncheckable);
                    ASSERT_EQ(record.findings.size(), 1u);
                    EXPECT_EQ(record.findings.front().check, ofd::SignatureFinding::Stopped);
                }
            } else {
                // The search the check makes, for a protected file, and the signatures it verifies are work
                // of the whole check (a description is searched for before the check).
                const std::uint64_t searchedByCheck = inList ? 0 : compared;
                EXPECT_GE(validator.checkWork(), searchedByCheck * ofd::CheckReads::kNameByteUnits +
                                                     (ofd::EncrDigest_SM2::verificationsMade() - verifiedBefore) *
                                                         ofd::CheckReads::kVerificationUnits);
                EXPECT_GT(compared, 0u) << "every name is searched, most passed over unread";
                EXPECT_LE(compared, 3 * kNames * 2 * halfName.size()) << "in work linear in the names";
                if (inList) {
                    EXPECT_NE(records.front().verdict(), ofd::SealVerdict::Verified) << "its description is missing";
                    EXPECT_EQ(records.back().verdict(), ofd::SealVerdict::Verified);
                } else {
                    EXPECT_EQ(records.front().verdict(), ofd::SealVerdict::ContentFailed) << "a protected file is missing";
                }
            }
        }
    }
}

// A signed value listing 20,000 certificates of another serial number before its signer's: the check decodes
// the first (which names the signer in the record) and the signer's, reading only the others' names, and looks
// at the signature's limit every few hundred: a limit reached among them ends the check there, said as a check
// out of time.
TEST(SealCheckBounds, ASignedValueOfThousandsOfCertificatesDecodesTheSignersAlone)
{
    constexpr int kOthers = 20000;
    SignFixture options;
    options.otherCertificates = kOthers;
    const auto package = signPackage(options);
    const struct {
        const char *name;
        int endAtLook;  // 0: never
        ofd::SealVerdict verdict;
        std::uint64_t decodes;
    } cases[] = {
        {"time enough", 0, ofd::SealVerdict::Verified, 2},
        {"the limit reached at the 30th look", 30, ofd::SealVerdict::Uncheckable, 1},
    };
    ofd::OperationLimit::setClock(countingSeconds);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ofd::RenderControl control;
        countLooks(control, c.endAtLook, false);
        ofd::OFDValidator validator(loadSignatures(package, kList));
        validator.setControl(&control);
        const std::uint64_t decodedBefore = ofd::Certificate::decodedFromDer();
        const auto records = validator.executeOFDVerify();
        EXPECT_EQ(ofd::Certificate::decodedFromDer() - decodedBefore, c.decodes);
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records.front().verdict(), c.verdict);
        if (c.endAtLook == 0) {
            EXPECT_GT(g_looks.load(), kOthers / 512) << "the limit is looked at all through the certificates";
        } else {
            EXPECT_EQ(g_looks.load(), c.endAtLook) << "no look at the clock after the end";
            ASSERT_EQ(records.front().findings.size(), 1u);
            EXPECT_EQ(records.front().findings.front().check, ofd::SignatureFinding::TimeLimit);
        }
    }
    ofd::OperationLimit::setClock(nullptr);
}

// ---- Verdicts bound by counted work, whatever the machine's speed.

// A clock for the checks that counts its looks: the thread's own, frozen (a machine infinitely fast), or one
// that moves a fixed step at each look (a slow one).
struct LookedClock {
    enum class Kind { Thread, Frozen, Slow };
    static inline std::atomic<Kind> kind{Kind::Thread};
    static inline std::atomic<long> looks{0};
    static inline std::atomic<double> step{0};
    static inline std::atomic<double> seconds{0};
    static double read()
    {
        ++looks;
        switch (kind.load()) {
        case Kind::Thread: {
            timespec now{};
            clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
            return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
        }
        case Kind::Frozen:
            return 0;
        case Kind::Slow:
            break;
        }
        seconds = seconds.load() + step.load();
        return seconds.load();
    }
};

// Signatures dear in units, each within its budget or past it: the references of one part named thousands of times, the
// parses of a signed value and the certificates it lists, parts of bytes past the budget. Their verdicts and words are
// the same on the thread's clock, on a frozen one and on one so slow that the looks of the whole check pass nine tenths
// of one signature's processor time backstop: the counted work decides, and a signature past its budget says which
// bound it met. A bound that leaves room checks them.
TEST(SealCheckBounds, VerdictsOfSignaturesDearInWorkAreTheSameOnASlowOrFastClock)
{
    using F = ofd::SignatureFinding;
    using V = ofd::SealVerdict;
    constexpr int kNamings = 3000, kCertificates = 3000;
    constexpr std::uint64_t kPart = std::uint64_t(1) << 20;
    SealFixture named;
    named.moreParts = {{kBig, Bytes(kPart, 'n')}};
    named.moreReferences.assign(kNamings, kBig);
    const auto namingPackage = sealPackage(named, nullptr, 5);
    SignFixture listing;
    listing.otherCertificates = kCertificates;
    const auto listingPackage = signPackage(listing);
    // The signed value's bytes, read once and parsed whole three times (told apart, opened, read as signed
    // data), and the other files of the signature.
    const std::uint64_t listingFiles =
        4 * listingPackage->get("Doc_0/Signs/Sign_0/SignedValue.dat").size() + (64 << 10);
    TwoSealsEdit edit;
    edit.heavy = 1;
    const std::string heavyZip = twoSealsZip(edit);
    // Each case's check, under the budget it names.
    const auto checkOf = [&](const std::string &which, std::uint64_t budget) {
        if (which == "heavy")
            return verifyZip(heavyZip);
        ofd::OFDValidator validator(loadSignatures(which == "naming" ? namingPackage : listingPackage, kList));
        validator.setCheckBudget(budget);
        return validator.executeOFDVerify();
    };
    const struct {
        const char *name;
        const char *package;
        std::uint64_t budget;
        std::vector<ExpectedVerdict> verdicts;
    } cases[] = {
        {"one part named 3,000 times by each of five signatures, room for all", "naming", 4 * kPart,
         std::vector<ExpectedVerdict>(5, {V::Verified})},
        {"one part named 3,000 times by each of five signatures, room for half the namings", "naming",
         kPart + kNamings * ofd::CheckReads::kReferenceUnits / 2,
         std::vector<ExpectedVerdict>(5, {V::Uncheckable, F::WorkLimit})},
        {"a signed value of 3,000 certificates, room for all", "listing",
         listingFiles + 2 * kCertificates * ofd::CheckReads::kListedCertificateUnits, {{V::Verified}}},
        {"a signed value of 3,000 certificates, room to read it and walk them but not to parse it thrice", "listing",
         listingFiles / 4 + (64 << 10) + kCertificates * ofd::CheckReads::kListedCertificateUnits * 5 / 4 +
             4 * ofd::CheckReads::kDecodedCertificateUnits,
         {{V::Uncheckable, F::WorkLimit}}},
        {"a signed value of 3,000 certificates, room for a third of them", "listing",
         listingFiles + kCertificates * ofd::CheckReads::kListedCertificateUnits / 3, {{V::Uncheckable, F::WorkLimit}}},
        // The heavy signature's parts do not match what it names, and the third is past the budget.
        {"parts past the budget listed before two seals", "heavy", kSignatureBudget,
         {{V::ContentFailed}, {V::ContentFailed}, {V::Verified}}},
    };
    ofd::OperationLimit::setClock(LookedClock::read);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        LookedClock::kind = LookedClock::Kind::Thread;
        LookedClock::looks = 0;
        const auto onThreadClock = checkOf(c.package, c.budget);
        const long looks = LookedClock::looks.load();
        expectVerdicts(onThreadClock, c.verdicts);
        for (const ofd::SignatureStatusInfo &record : onThreadClock) {
            if (!record.findings.empty() && record.findings.front().check == F::WorkLimit)
                EXPECT_NE(record.findings.front().reason.find("reached the " + std::to_string(c.budget) +
                                                              " units of work"),
                          std::string::npos)
                    << "names the bound it met: " << record.findings.front().reason;
        }
        LookedClock::kind = LookedClock::Kind::Frozen;
        const auto onFrozenClock = checkOf(c.package, c.budget);
        LookedClock::kind = LookedClock::Kind::Slow;
        LookedClock::seconds = 0;
        LookedClock::step = 0.9 * ofd::CheckReads::backstopSeconds(c.budget) / double(std::max(looks, 1L));
        const auto onSlowClock = checkOf(c.package, c.budget);
        ASSERT_EQ(onFrozenClock.size(), onThreadClock.size());
        ASSERT_EQ(onSlowClock.size(), onThreadClock.size());
        for (size_t index = 0; index < onThreadClock.size(); ++index) {
            EXPECT_EQ(toldOf(onFrozenClock[index]), toldOf(onThreadClock[index])) << index;
            EXPECT_EQ(toldOf(onSlowClock[index]), toldOf(onThreadClock[index])) << index;
            for (const auto *records : {&onThreadClock, &onFrozenClock, &onSlowClock}) {
                for (const F &finding : (*records)[index].findings)
                    EXPECT_NE(finding.check, F::TimeLimit) << index << ": " << finding.reason;
            }
        }
    }
    ofd::OperationLimit::setClock(nullptr);
}

// ---- The seal pictures renders draw.

// A hundred descriptions with stamps on the page of ID 3, sharing one signed value: the pictures of a page no
// stamp names read nothing; the first page with stamps reads the value once, and every later look shares it.
TEST(SealStamps, EachSignedValueIsReadOncePerPackageAndOnlyForItsPages)
{
    auto package = sharedValuePackage(100);
    ofd::SealStamps stamps(loadSignatures(package, kList));
    package->fetches.clear();
    EXPECT_TRUE(stamps.onPage(ofd::ST_TID(1), nullptr).empty());
    EXPECT_EQ(package->fetches[kValue], 0) << "a page without stamps reads no signed value";

    const auto first = stamps.onPage(ofd::ST_TID(3), nullptr);
    ASSERT_EQ(first.size(), 100u);
    for (const auto &entity : first) {
        EXPECT_EQ(entity->sharedPicture(), first.front()->sharedPicture()) << "one picture for one signed value";
        ASSERT_EQ(entity->getStampAnnots().size(), 1u);
    }
    EXPECT_EQ(first.front()->getImgType(), "PNG");
    EXPECT_EQ(first.front()->getImageByte(), Bytes({'p', 'i', 'c', 't', 'u', 'r', 'e'}));
    for (int render = 0; render < 5; ++render) {
        const auto again = stamps.onPage(ofd::ST_TID(3), nullptr);
        ASSERT_EQ(again.size(), 100u);
        EXPECT_EQ(again[7].get(), first[7].get());
    }
    EXPECT_EQ(stamps.all(nullptr).size(), 100u);
    EXPECT_EQ(package->fetches[kValue], 1);
}

// Each signature's description and signed value are read for its stamps within its own signature's bound,
// whatever the others take: a signature whose files pass it shows no picture and is not tried again, the
// other's shows. Values the processor-time limit or an abort left unread are read by a later look.
TEST(SealStamps, SignedValuesAreReadWithinTheBudgetAndTheLimit)
{
    const std::string second = "Doc_0/Signs/Sign_1/SignedValue.dat";
    {
        // The signatures are made anew each time and their encoded length varies by a byte or two: make
        // packages until the two signatures' files differ in size.
        const auto filesOf = [](const MemoryPackage &package, const std::string &value) {
            const std::string description = value.substr(0, value.rfind('/')) + "/Signature.xml";
            return std::uint64_t(package.get(value).size() + package.get(description).size());
        };
        auto package = sealPackage({}, nullptr, 2);
        for (int attempt = 0; attempt < 50 && filesOf(*package, kValue) == filesOf(*package, second); ++attempt)
            package = sealPackage({}, nullptr, 2);
        const std::uint64_t firstFiles = filesOf(*package, kValue), secondFiles = filesOf(*package, second);
        ASSERT_NE(firstFiles, secondFiles);
        const std::string larger = firstFiles > secondFiles ? kValue : second;
        const std::string smaller = firstFiles > secondFiles ? second : kValue;
        // The description counts: a bound each value fits in alone, but not with its description, shows none.
        for (const std::uint64_t budget : {std::max(firstFiles, secondFiles) - 1,
                                           std::max(package->get(kValue).size(), package->get(second).size()) + 1}) {
            ofd::SealStamps stamps(loadSignatures(package, kList));
            stamps.setBudget(budget);
            package->fetches.clear();
            const bool onlyValues = budget < std::min(firstFiles, secondFiles);
            for (int render = 0; render < 3; ++render)
                EXPECT_EQ(stamps.onPage(ofd::ST_TID(3), nullptr).size(), onlyValues ? 0u : 1u)
                    << "the smaller signature's files fit, the larger's do not";
            EXPECT_LE(package->fetches[smaller], 1) << "tried once";
            EXPECT_LE(package->fetches[larger], 1);
        }
    }
    {
        auto package = sealPackage({}, nullptr, 2);
        ofd::SealStamps stamps(loadSignatures(package, kList));
        package->fetches.clear();
        {
            const OperationSeconds none(0);
            ofd::RenderControl control;
            EXPECT_TRUE(stamps.onPage(ofd::ST_TID(3), &control).empty());
            EXPECT_TRUE(control.isIncomplete()) << "the page is drawn in part";
        }
        ofd::RenderControl aborted;
        aborted.abort();
        EXPECT_TRUE(stamps.onPage(ofd::ST_TID(3), &aborted).empty());
        EXPECT_FALSE(aborted.isIncomplete());
        EXPECT_EQ(package->fetches[kValue], 0);
        EXPECT_EQ(stamps.onPage(ofd::ST_TID(3), nullptr).size(), 2u) << "read when there is time";
    }
}

}  // namespace
