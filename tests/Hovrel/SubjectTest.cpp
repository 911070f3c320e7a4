// The update subject: the update decision with a set clock and scripted draws, and the rule fetch over
// HTTP and verified HTTPS.

#include "HovrelFixtures.h"
#include "HttpClient.h"
#include "Rule/rand_util.h"
#include "TestCertificates.h"
#include "TestHttpServer.h"
#include "UpdateSubject.h"

#include <QTemporaryDir>
#include <deque>
#include <gtest/gtest.h>

using namespace marvane::test;

namespace {

constexpr int64_t kDay = 86400;
// A fixed current time in seconds makes the waiting periods exact, so a case can sit right on a
// limit.
constexpr int64_t kNow = 1800000000;

// Splits the version at its second dot: "1.1.7.1952" gives MaxVer "1.1" and MinVer "7.1952". The
// version needs at least two dots; with fewer, both elements would receive the whole text. The
// mode is inserted as raw XML, so callers pass complete elements or nothing.
std::string ruleXml(const std::string &version, const std::string &mode)
{
    const size_t dot = version.find('.', version.find('.') + 1);
    return "<Rule><Version><MaxVer>" + version.substr(0, dot) + "</MaxVer><MinVer>" + version.substr(dot + 1) +
           "</MinVer></Version><Param><UpModeParam>" + mode + "</UpModeParam></Param></Rule>";
}

// Each row changes one condition against the running version 1.1.7.1952 and spreader "gf". The
// last version part compares on eight bits: 1952 is 7 * 256 + 160, so 160 counts as equal. A wait
// ends exactly at its limit: 6 days 23 hours is one hour short of 7 days, and 7 days passes. The
// silent flag follows the rule even when no update is due.
TEST(UpdateSubject, DecisionTable)
{
    struct Case {
        const char *what;
        std::string rule;  // empty: no rule at all
        // Seconds between installation and the set clock; a negative value puts the installation
        // in the future.
        int64_t installedAgo;
        uint32_t draw;     // the share draw's value before reduction
        int due;
        bool silent;
    } cases[] = {
        {"no rule", "", 0, 0, 0, false},
        {"equal version", ruleXml("1.1.7.1952", "<SilentMode>yes</SilentMode>"), 0, 0, 0, true},
        {"equal on eight bits", ruleXml("1.1.7.160", ""), 0, 0, 0, false},
        {"newer, no conditions", ruleXml("1.1.8.10", ""), 0, 0, 1, false},
        {"0/0 always passes", ruleXml("1.1.8.10", "<Probability>0/0</Probability>"), 0, 7, 1, false},
        {"100/100 with the highest draw", ruleXml("1.1.8.10", "<Probability>100/100</Probability>"), 0, 100, 1, false},
        {"0/100 with draw 1", ruleXml("1.1.8.10", "<Probability>0/100</Probability>"), 0, 1, 0, false},
        {"negative numerator", ruleXml("1.1.8.10", "<Probability>-5/100</Probability>"), 0, 100, 1, false},
        {"negative denominator", ruleXml("1.1.8.10", "<Probability>5/-100</Probability>"), 0, 0, 0, false},
        {"spreader match skips a 30-day wait on installation day",
         ruleXml("1.1.8.10", "<NewUserUpdateTimer>30</NewUserUpdateTimer><Exclude>"
                             "<Item Type=\"SPREADER\" SpreaderName=\"gf\"/></Exclude>"),
         0, 0, 1, false},
        {"version match skips the wait",
         ruleXml("1.1.8.10", "<NewUserUpdateTimer>30</NewUserUpdateTimer><Exclude>"
                             "<Item Type=\"VERSION\" MaxVer=\"1.1.\" MinVer=\"7.1952\"/></Exclude>"),
         0, 0, 1, false},
        {"spreader of another case does not",
         ruleXml("1.1.8.10", "<NewUserUpdateTimer>30</NewUserUpdateTimer><Exclude>"
                             "<Item Type=\"SPREADER\" SpreaderName=\"GF\"/></Exclude>"),
         0, 0, 0, false},
        {"7-day wait at 6 days 23 hours", ruleXml("1.1.8.10", "<NewUserUpdateTimer>7</NewUserUpdateTimer>"),
         6 * kDay + 23 * 3600, 0, 0, false},
        {"7-day wait at 7 days", ruleXml("1.1.8.10", "<NewUserUpdateTimer>7</NewUserUpdateTimer>"), 7 * kDay, 0, 1,
         false},
        {"negative wait", ruleXml("1.1.8.10", "<NewUserUpdateTimer>-1</NewUserUpdateTimer>"), 5000 * kDay, 0, 0,
         false},
        {"install time in the future", ruleXml("1.1.8.10", "<NewUserUpdateTimer>7</NewUserUpdateTimer>"), -kDay, 0,
         1, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        CUpdateSubject subject([] { return kNow; });
        // Without this call the subject has no rule at all, which is a different state from
        // holding an empty one.
        if (!c.rule.empty())
            subject.SetRuleText(c.rule, false);
        subject.AppendVersion(L"1.1.7.1952");
        subject.AppendSpreader(L"gf");
        // For the future case this is kNow + 86400, because the negative age is subtracted.
        subject.SetInstallTimer(static_cast<uint64_t>(kNow - c.installedAgo));
        // The share draw reads the second value; the leading 0 answers the draw before it. Further
        // draws get 0 once the queue is empty.
        std::deque<uint32_t> draws{0, c.draw};
        base::SetRandUint32SourceForTesting([&draws] {
            const uint32_t value = draws.empty() ? 0 : draws.front();
            if (!draws.empty())
                draws.pop_front();
            return value;
        });
        // Starts as the opposite of the expected value, so a flag that is left unwritten fails the
        // check.
        bool silent = !c.silent;
        EXPECT_EQ(subject.IsNeedToBeUpdated(&silent), c.due);
        EXPECT_EQ(silent, c.silent);
        // The source refers to the local queue, so it must be removed before the queue goes out of
        // scope. The checks above are EXPECTs, which do not return early and skip this line.
        base::SetRandUint32SourceForTesting(nullptr);
    }
}

TEST(UpdateSubject, WithoutAVersionTheRunningVersionIsZero)
{
    CUpdateSubject subject;
    // Without a rule the getters return false and must leave the caller's text alone.
    std::wstring text = L"unchanged";
    EXPECT_FALSE(subject.GetNewVersionString(text));
    EXPECT_FALSE(subject.GetUpLogString(text));
    EXPECT_EQ(text, L"unchanged");
    subject.SetRuleText(ruleXml("0.0.0.1", "<UpLogDiscript>log</UpLogDiscript>"), false);
    bool silent = true;
    EXPECT_EQ(subject.IsNeedToBeUpdated(&silent), 1);
    EXPECT_FALSE(silent);
    ASSERT_TRUE(subject.GetUpLogString(text));
    EXPECT_EQ(text, L"log");
    // No spreader was appended either, and the empty name matches that state.
    EXPECT_TRUE(subject.CompareSpreader(L""));
}

TEST(UpdateSubject, FetchesTheRuleAndKeepsItWhenATransferFails)
{
    std::string body = encipherRuleWithDefaults(ruleXml("1.1.8.10", "<SilentMode>Yes</SilentMode>"));
    // The request handler reads the body while the test replaces it later, so both sides take this
    // lock.
    std::mutex mutex;
    TestHttpServer server([&](const ServerRequest &) {
        std::lock_guard<std::mutex> guard(mutex);
        ServerReply reply;
        reply.body = body;
        return reply;
    });
    const std::wstring ruleUrl = QString::fromStdString(server.url("/update/rule.dat")).toStdWString();
    CUpdateSubject subject;
    // An empty address returns 0 and sends nothing; the single request counted below belongs to
    // the second call. The flag true goes with the enciphered body, while the plain XML in the
    // other tests is passed with false.
    EXPECT_EQ(subject.CreateSubject(L"", true), 0);
    EXPECT_EQ(subject.CreateSubject(ruleUrl, true), 1);
    ASSERT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(server.requests()[0].method, "GET");
    std::wstring version;
    ASSERT_TRUE(subject.GetNewVersionString(version));
    EXPECT_EQ(version, L"1.1.8");
    EXPECT_TRUE(subject.IsSlientMode());

    // A transfer that fails keeps the rule; one that completes with an empty body gives the default rule.
    EXPECT_EQ(subject.CreateSubject(L"http://127.0.0.1:1/none", true), 1);
    // The call returned 1 although nothing was fetched, so its result does not tell whether a new
    // rule arrived.
    ASSERT_TRUE(subject.GetNewVersionString(version));
    EXPECT_EQ(version, L"1.1.8");
    {
        // The lock is released before the next fetch. Holding it would block the handler while
        // CreateSubject waits for the reply.
        std::lock_guard<std::mutex> guard(mutex);
        body.clear();
    }
    EXPECT_EQ(subject.CreateSubject(ruleUrl, true), 1);
    ASSERT_TRUE(subject.GetNewVersionString(version));
    // The default rule still counts as a rule: the getter succeeds with zeros, and no update is
    // due.
    EXPECT_EQ(version, L"0.0.0");
    bool silent = true;
    EXPECT_EQ(subject.IsNeedToBeUpdated(&silent), 0);
    EXPECT_FALSE(silent);
}

TEST(UpdateSubject, HttpsRuleNeedsATrustedAuthority)
{
    TestCertificateAuthority authority;
    // The certificate names the address that the client connects to. The context is declared
    // before the server so that it outlives it.
    SslContext tls = authority.serverContext("IP:127.0.0.1");
    const std::string body = ruleXml("1.1.8.10", "");
    TestHttpServer server([&](const ServerRequest &) {
        ServerReply reply;
        reply.body = body;
        return reply;
    }, tls.get());
    QTemporaryDir dir;
    const std::string caFile = dir.filePath("ca.pem").toStdString();
    ASSERT_TRUE(authority.writeCaFile(caFile));
    const std::wstring url = QString::fromStdString(server.url("/rule")).toStdWString();

    CUpdateSubject untrusted;
    // A refused certificate also returns 1; HasRule is what shows that no rule was taken.
    EXPECT_EQ(untrusted.CreateSubject(url, false), 1);
    EXPECT_FALSE(untrusted.HasRule());

    // The client is one shared instance, so this authority would apply to later tests as well
    // until it is reset.
    network::HttpClient::getInstance()->setSSLVerification(caFile);
    CUpdateSubject trusted;
    EXPECT_EQ(trusted.CreateSubject(url, false), 1);
    // Reset before the ASSERT below, because a failed ASSERT leaves the test at once and the
    // client would keep pointing to a file in a deleted folder.
    network::HttpClient::getInstance()->setSSLVerification(std::string());
    ASSERT_TRUE(trusted.HasRule());
    EXPECT_TRUE(trusted.CompareVersion());
}

}  // namespace
