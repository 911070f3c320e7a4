// The update rule read from XML, versions, the share draw, the choice of a download URL and exclusions.

#include "HovrelFixtures.h"
#include "Rule/RuleBase.h"
#include "Rule/rand_util.h"
#include "utils/Buffer.h"
#include "utils/ProbeRoots.h"

#include <QDir>
#include <QTemporaryDir>
#include <deque>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

// The buffer ends with this function while the rule lives on, so the rule must not keep pointers
// into it. Tests use the result without a null check, even for text that is no XML, and so need
// CreateRule to answer an object for any input. The unique_ptr takes over its ownership.
std::unique_ptr<CRuleBase> ruleFrom(const std::string &xml)
{
    RefBuffer buffer;
    buffer.AppendData(xml.data(), static_cast<int64_t>(xml.size()));
    return std::unique_ptr<CRuleBase>(CRuleBase::CreateRule(&buffer));
}

// Puts the pieces where the reader looks for them: the version directly under Rule, the download
// under Param, and the mode, which also carries exclusions and the share, inside UpModeParam. An
// empty version or download leaves that element out, but UpModeParam is present in any case.
std::string wrap(const std::string &download, const std::string &mode, const std::string &version = "")
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?><Rule>" + version + "<Param>" + download +
           "<UpModeParam>" + mode + "</UpModeParam></Param></Rule>";
}

std::string narrow(const std::wstring &text)
{
    return QString::fromStdWString(text).toStdString();
}

// Draws of the generator replaced by a fixed sequence of 32-bit values for one test.
class ScriptedDraws {
public:
    // The source captures this, so the object has to stay in place until its destructor takes the
    // source away. One draw of a number uses two values, the high half first. When the sequence
    // runs out, zeros follow.
    explicit ScriptedDraws(std::deque<uint32_t> values) : values_(std::move(values))
    {
        base::SetRandUint32SourceForTesting([this] {
            const uint32_t value = values_.empty() ? 0 : values_.front();
            if (!values_.empty())
                values_.pop_front();
            return value;
        });
    }
    // Without this the generator would go on calling into a destroyed object; tests that draw real
    // random numbers afterwards depend on it.
    ~ScriptedDraws() { base::SetRandUint32SourceForTesting(nullptr); }

private:
    std::deque<uint32_t> values_;
};

TEST(UpdateRule, ReadsTheDocument)
{
    const auto rule = ruleFrom(
        "<Rule><Version><MaxVer>1.2</MaxVer><MinVer>3.4</MinVer></Version><Param>"
        "<Download FileType=\"Zip\" FileHash=\"ABC\" FileSize=\" 1234xyz\" FileName=\"\xe5\xae\x89\xe8\xa3\x85\" "
        "RunParam=\"a  b\"><Url>http://h/1</Url></Download>"
        "<UpModeParam><SilentMode>YES</SilentMode><Probability>5/100</Probability>"
        "<NewUserUpdateTimer>-3</NewUserUpdateTimer><UpLogDiscript>line</UpLogDiscript></UpModeParam>"
        "</Param></Rule>");
    // MaxVer holds the first two parts and MinVer the last two, so "1.2" and "3.4" join to
    // 1.2.3.4. The text forms below leave parts out: three remain in the long one and two in the
    // short one.
    EXPECT_EQ(rule->GetNewVersion(), CVersion(1, 2, 3, 4));
    EXPECT_EQ(rule->GetNewVersion().StringValue(), L"1.2.3");
    EXPECT_EQ(rule->GetNewVersion().ShortStringValue(), L"1.2");
    EXPECT_EQ(rule->GetCurrentUpdateFileType(), 1);
    const UPFILEINFO info = rule->GetUpfileInfo();
    EXPECT_EQ(info.fileHash, L"ABC");
    // Leading blanks are skipped and reading stops at the first character that is no digit, so "
    // 1234xyz" gives 1234.
    EXPECT_EQ(info.fileSize, 1234);
    // The six bytes in the XML are two UTF-8 sequences of three: e5 ae 89 is U+5B89 and e8 a3 85
    // is U+88C5.
    EXPECT_EQ(info.fileName, L"\u5b89\u88c5");
    EXPECT_EQ(info.runParam, L"a  b");
    EXPECT_EQ(rule->GetDownloadUrl(), L"http://h/1");
    EXPECT_EQ(rule->IsSilentMode(), 1);
    EXPECT_EQ(rule->GetProbabilityNumerator(), 5);
    EXPECT_EQ(rule->GetProbabilityDenominator(), 100);
    EXPECT_TRUE(rule->IsNeedCheckInstall());
    // The negative number is kept by conversion to unsigned, so -3 reads as 2^64 - 3. It is not 0,
    // and the install check is on.
    EXPECT_EQ(rule->GetNewUserUpdateTimer(), static_cast<uint64_t>(-3));
    EXPECT_EQ(rule->GetUpLogDiscript(), L"line");
    EXPECT_FALSE(rule->IsNeedExclude());
}

TEST(UpdateRule, EdgesOfTheDocument)
{
    using Check = std::function<void(const CRuleBase &)>;
    // One row per edge: what names it in a failure, xml is the whole document, and check looks at
    // the fields the edge touches.
    struct Case {
        const char *what;
        std::string xml;
        Check check;
    } cases[] = {
        {"only MaxVer keeps the default version",
         wrap("", "", "<Version><MaxVer>1.2</MaxVer></Version>"),
         [](const CRuleBase &r) { EXPECT_EQ(r.GetNewVersion(), CVersion(0, 0, 0, 0)); }},
        {"an element without text counts as absent",
         wrap("", "<SilentMode></SilentMode>", "<Version><MaxVer>1.2</MaxVer><MinVer></MinVer></Version>"),
         [](const CRuleBase &r) {
             // The empty MinVer leaves the pair incomplete, so the filled MaxVer is not used on
             // its own.
             EXPECT_EQ(r.GetNewVersion(), CVersion(0, 0, 0, 0));
             EXPECT_EQ(r.IsSilentMode(), 0);
         }},
        {"FileType zip", wrap("<Download FileType=\"zip\"/>", ""),
         [](const CRuleBase &r) { EXPECT_EQ(r.GetCurrentUpdateFileType(), 1); }},
        {"FileType EXE", wrap("<Download FileType=\"EXE\"/>", ""),
         [](const CRuleBase &r) { EXPECT_EQ(r.GetCurrentUpdateFileType(), 0); }},
        {"FileType empty", wrap("<Download FileType=\"\"/>", ""),
         [](const CRuleBase &r) { EXPECT_EQ(r.GetCurrentUpdateFileType(), 0); }},
        {"URLs: the first Url and every later sibling",
         wrap("<Download><Url>u1</Url><Mirror>u2</Mirror><Url/><Url>u3</Url></Download>", ""),
         [](const CRuleBase &r) {
             // From the first Url on, the element name no longer matters, which lets Mirror in;
             // the empty Url adds no entry, not even an empty one.
             EXPECT_EQ(r.GetDownloadUrls(), (std::vector<std::wstring>{L"u1", L"u2", L"u3"}));
         }},
        {"URLs: an element of another name before the first Url is not listed",
         wrap("<Download><Mirror>m</Mirror><Url>u</Url></Download>", ""),
         [](const CRuleBase &r) { EXPECT_EQ(r.GetDownloadUrls(), std::vector<std::wstring>{L"u"}); }},
        {"SilentMode true is not silent", wrap("", "<SilentMode>true</SilentMode>"),
         [](const CRuleBase &r) { EXPECT_EQ(r.IsSilentMode(), 0); }},
        {"Probability with separators in runs", wrap("", "<Probability>//7//50/</Probability>"),
         [](const CRuleBase &r) {
             // Empty pieces between slashes are dropped, so "//7//50/" leaves 7 and 50.
             EXPECT_EQ(r.GetProbabilityNumerator(), 7);
             EXPECT_EQ(r.GetProbabilityDenominator(), 50);
         }},
        {"Probability without a slash has denominator 0", wrap("", "<Probability>30</Probability>"),
         [](const CRuleBase &r) {
             EXPECT_EQ(r.GetProbabilityNumerator(), 30);
             EXPECT_EQ(r.GetProbabilityDenominator(), 0);
         }},
        {"numbers that do not parse are 0", wrap("<Download FileSize=\"big\"/>",
                                                 "<NewUserUpdateTimer>soon</NewUserUpdateTimer>"),
         [](const CRuleBase &r) {
             // "big" and "soon" have no leading digits. A timer of 0 also turns the install check
             // off, in contrast to the -3 of the test above.
             EXPECT_EQ(r.GetUpfileInfo().fileSize, 0);
             EXPECT_FALSE(r.IsNeedCheckInstall());
         }},
        {"exclusions: kinds, required attributes, every later sibling",
         wrap("", "<Exclude><Other Type=\"SPREADER\" SpreaderName=\"s0\"/>"
                  "<Item Type=\"soft\" WinRegKeyName=\"k\" ProcessName=\"p\"/>"
                  "<Item Type=\"SOFT\" Name=\"n\" WinRegKeyName=\"k\"/>"
                  "<Item Type=\"VERSION\" MaxVer=\"1.1.\" MinVer=\"7.1952\"/>"
                  "<Item Type=\"VERSION\" MaxVer=\"2\"/>"
                  "<Item Type=\"BOGUS\" SpreaderName=\"x\"/><Item SpreaderName=\"x\"/>"
                  "<Any Type=\"Spreader\" SpreaderName=\"gf\"/></Exclude>"),
         [](const CRuleBase &r) {
             // Three of eight elements remain. Other stands before the first Item, the second SOFT
             // has no ProcessName, the second VERSION has no MinVer, and two have an unknown or no
             // Type. The first SOFT is kept without its Name, and Any is kept because it follows
             // an Item. The assertion leaves the check before a shorter list could be indexed.
             ASSERT_EQ(r.GetExcludes().size(), 3u);
             EXPECT_EQ(r.GetExcludes()[0]->type, CRuleBase::kSoftExclude);
             EXPECT_EQ(r.GetExcludes()[0]->name, L"");
             EXPECT_EQ(r.GetExcludes()[0]->keyName, L"k");
             EXPECT_EQ(r.GetExcludes()[1]->type, CRuleBase::kVersionExclude);
             EXPECT_EQ(r.GetExcludes()[2]->spreaderName, L"gf");
         }},
        {"text that is no XML keeps every default", "<Rule><Version>",
         [](const CRuleBase &r) {
             EXPECT_EQ(r.GetNewVersion(), CVersion(0, 0, 0, 0));
             EXPECT_TRUE(r.GetDownloadUrls().empty());
         }},
        {"XML without a Rule keeps every default",
         "<Other><Version><MaxVer>9</MaxVer><MinVer>9</MinVer></Version></Other>",
         [](const CRuleBase &r) { EXPECT_EQ(r.GetNewVersion(), CVersion(0, 0, 0, 0)); }},
        // The parser steps over a UTF-8 sequence by the length its first byte announces; here the text ends
        // one byte into a three-byte sequence, and the step must not leave the text.
        {"a text that ends inside a UTF-8 sequence keeps every default",
         "<Rule><Version><MaxVer>1</MaxVer><MinVer>2</MinVer></Version><UpLogDiscript>\xe7\x01",
         [](const CRuleBase &r) {
             // The version ahead of the broken text is complete, yet it is not taken over: a
             // document that fails to parse gives nothing at all.
             EXPECT_EQ(r.GetNewVersion(), CVersion(0, 0, 0, 0));
             EXPECT_TRUE(r.GetUpLogDiscript().empty());
         }},
        {"an empty text keeps every default", "",
         [](const CRuleBase &r) { EXPECT_EQ(r.GetNewVersion().StringValue(), L"0.0.0"); }},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The temporary rule lives until the end of this statement, long enough for the check that
        // receives a reference to it.
        c.check(*ruleFrom(c.xml));
    }
}

TEST(UpdateRule, VersionsParseAndOrderOnEightBitParts)
{
    // Each part keeps its low eight bits: 1952 - 7 * 256 = 160, and 256 becomes 0. Separators must
    // be all dots or all commas, so "0,0.0,0" stops after two parts. Blanks ahead of a number are
    // skipped, and reading ends at the first part that is no number, so in " 1. 2.x.4" the 4 is
    // lost.
    struct Case {
        const wchar_t *text;
        CVersion expected;
        int partsRead;
    } cases[] = {
        {L"1.1.7.1952", CVersion(1, 1, 7, 160), 4},
        {L"1,2,3,4", CVersion(1, 2, 3, 4), 4},
        {L"1.2.3", CVersion(1, 2, 3, 0), 3},
        {L"2.0", CVersion(2, 0, 0, 0), 2},
        {L"0,0.0,0", CVersion(0, 0, 0, 0), 2},
        {L" 1. 2.x.4", CVersion(1, 2, 0, 0), 2},
        {L"256.1", CVersion(0, 1, 0, 0), 2},
        {L"no digits", CVersion(0, 0, 0, 0), 0},
        {L"", CVersion(0, 0, 0, 0), 0},
    };
    for (const Case &c : cases) {
        CVersion version(9, 9, 9, 9);
        EXPECT_EQ(version.Convert(c.text), c.partsRead) << narrow(c.text);
        EXPECT_EQ(version, c.expected) << narrow(c.text);
    }

    const CVersion running(std::wstring(L"1.1.7.1952"));
    // 1952 and 160 are the same last part, so neither version is greater than the other, while 159
    // is below both.
    EXPECT_FALSE(running > CVersion(std::wstring(L"1.1.7.160")));
    EXPECT_FALSE(CVersion(std::wstring(L"1.1.7.160")) > running);
    EXPECT_TRUE(running > CVersion(std::wstring(L"1.1.7.159")));
    // The first differing part decides: 8 beats 7, although the last part is 10 against 160.
    EXPECT_TRUE(CVersion(std::wstring(L"1.1.8.10")) > running);
    EXPECT_TRUE(CVersion(std::wstring(L"1.2")) > CVersion(std::wstring(L"1.1.255.255")));
    EXPECT_EQ(static_cast<std::wstring>(CVersion(std::wstring(L"1.1.8.10"))), L"1.1.8");
}

TEST(UpdateRule, ShareDrawWithScriptedGenerator)
{
    // RandInt(0, d) answers (high << 32 | low) mod (d + 1): the pairs {0, k} draw k.
    struct Case {
        const char *probability;
        uint32_t draw;
        bool passes;
    } cases[] = {
        {"0/100", 0, true},     {"0/100", 1, false},   {"50/100", 50, true},  {"50/100", 51, false},
        {"100/100", 100, true}, {"-1/100", 100, true}, {"0/0", 0, true},      {"", 0, true},
        {"5/-1", 0, false},     {"0/-100", 0, false},  {"7", 0, true},
    };
    for (const Case &c : cases) {
        const auto rule = ruleFrom(wrap("", std::string("<Probability>") + c.probability + "</Probability>"));
        // The high half is 0, so the 64-bit value is the draw itself, and below d + 1 the modulo
        // leaves it as it is.
        ScriptedDraws draws({0, c.draw});
        EXPECT_EQ(rule->GetProbabilityNeedToBeUpdated(), c.passes) << c.probability << " draw " << c.draw;
    }
}

TEST(UpdateRule, RandomNumbersStayInRange)
{
    {
        // Values at or above the largest multiple of the range are drawn again.
        ScriptedDraws draws({0xFFFFFFFF, 0xFFFFFFFF, 0, 5});
        // The first pair makes 2^64 - 1, which is itself a multiple of 3 and so lies at the limit.
        // If it were accepted, the answer would be 10 instead of 12.
        EXPECT_EQ(base::RandInt(10, 12), 12);  // 5 mod 3 = 2
    }
    EXPECT_EQ(base::RandInt(4, 4), 4);
    EXPECT_EQ(base::RandInt(5, 1), 5) << "an empty range answers its lower end";
    // A range of 0 has to be caught before the modulo, which would divide by zero.
    EXPECT_EQ(base::RandGenerator(0), 0u);
    // The scripted draws ended with the block above, so these numbers come from the real
    // generator. RandInt includes its upper end, RandGenerator does not.
    for (int i = 0; i < 1000; ++i) {
        const int value = base::RandInt(-2, 2);
        ASSERT_GE(value, -2);
        ASSERT_LE(value, 2);
        ASSERT_LT(base::RandGenerator(3), 3u);
    }
    // The full range has 2^32 values, one more than 32 bits can count, so its width has to be
    // worked out in 64 bits. What is tried here is that the call comes back with an answer.
    EXPECT_GE(base::RandInt(INT32_MIN, INT32_MAX), INT32_MIN);
}

TEST(UpdateRule, DownloadUrlIsOneOfTheListed)
{
    // A Download without a Url gives an empty text, so a caller can tell that there is nothing to
    // fetch.
    EXPECT_EQ(ruleFrom(wrap("<Download/>", ""))->GetDownloadUrl(), L"");
    const auto one = ruleFrom(wrap("<Download><Url>only</Url></Download>", ""));
    {
        ScriptedDraws draws({0, 1});  // one URL takes no draw
        EXPECT_EQ(one->GetDownloadUrl(), L"only");
    }

    const auto three = ruleFrom(wrap("<Download><Url>a</Url><Url>b</Url><Url>c</Url></Download>", ""));
    for (uint32_t k = 0; k < 3; ++k) {
        // A new script for each round: the pair {0, k} modulo 3 picks index k, so 0, 1 and 2 give
        // a, b and c in the order of the document.
        ScriptedDraws draws({0, k});
        EXPECT_EQ(three->GetDownloadUrl(), std::wstring(1, static_cast<wchar_t>(L'a' + k)));
    }
    std::map<std::wstring, int> seen;
    // Unscripted draws. With 600 of them each URL is expected about 200 times with a standard
    // deviation near 11.5, so the bound of 100 below is more than eight deviations away and chance
    // will not fail the test.
    for (int i = 0; i < 600; ++i)
        ++seen[three->GetDownloadUrl()];
    EXPECT_EQ(seen.size(), 3u);
    for (const auto &[url, count] : seen) {
        EXPECT_TRUE(url == L"a" || url == L"b" || url == L"c");
        EXPECT_GT(count, 100) << narrow(url);
    }
}

TEST(UpdateRule, ExclusionsMatchTheirOwnKind)
{
    QTemporaryDir folders;
    ASSERT_TRUE(QDir(folders.path()).mkpath("apps"));
    ProbeRoots roots;
    roots.applicationDirs = {folders.filePath("apps")};
    // Neither this folder nor the process folder is created, so a missing folder has to count as
    // one without programs or processes.
    roots.programDir = folders.filePath("bin");
    roots.procDir = folders.filePath("proc");
    // This test has no fixture to clean up after it, hence the reset at its end; without that,
    // later tests would probe folders that are already deleted.
    ProbeRoots::setForTesting(roots);

    const auto rule = ruleFrom(wrap(
        "", "<Exclude><Item Type=\"VERSION\" MaxVer=\"1.1.\" MinVer=\"7.1952\"/>"
            "<Item Type=\"VERSION\" MaxVer=\"2.0.0.1\" MinVer=\"\"/>"
            "<Item Type=\"SPREADER\" SpreaderName=\"gf\"/>"
            "<Item Type=\"SOFT\" WinRegKeyName=\"none-such\" ProcessName=\"\"/></Exclude>"));
    ASSERT_TRUE(rule->IsNeedExclude());
    // The two attributes are joined as plain text, "1.1." and "7.1952", and may be cut at any
    // place; an empty MinVer leaves the whole version in MaxVer.
    EXPECT_TRUE(rule->IsExclude(L"1.1.7.1952", CRuleBase::kVersionExclude));
    EXPECT_TRUE(rule->IsExclude(L"2.0.0.1", CRuleBase::kVersionExclude));
    EXPECT_FALSE(rule->IsExclude(L"1.1.7.160", CRuleBase::kVersionExclude));
    // The name is listed, but as a spreader; an item answers only for the kind asked about.
    // Spreader names are also compared with regard to case, unlike the Type attribute.
    EXPECT_FALSE(rule->IsExclude(L"gf", CRuleBase::kVersionExclude));
    EXPECT_TRUE(rule->IsExclude(L"gf", CRuleBase::kSpreaderExclude));
    EXPECT_FALSE(rule->IsExclude(L"GF", CRuleBase::kSpreaderExclude));

    // The SOFT item has no Name: the empty name matches as soon as an applications folder has an entry.
    EXPECT_FALSE(rule->IsExclude(L"", CRuleBase::kSoftExclude));
    // The key name and the empty process name match nothing before or after this, so the new entry
    // alone turns the answer round.
    ASSERT_TRUE(marvane::test::writeBytes(folders.filePath("apps/any.desktop"), "[Desktop Entry]\nName=Any\n"));
    EXPECT_TRUE(rule->IsExclude(L"", CRuleBase::kSoftExclude));
    ProbeRoots::reset();
}

}  // namespace
