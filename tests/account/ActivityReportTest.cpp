#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "AccountSettings.h"
#include "AccountTestEnv.h"
#include "ActivityReport.h"
#include "ProfileString.h"
#include "TestCertificates.h"
#include "HttpClient.h"
#include "WebServiceStandIn.h"

namespace assist = business::assist;
using business_v2::ActivityReporter;

namespace {

QStringList captured;
void captureMessages(QtMsgType, const QMessageLogContext &, const QString &message)
{
    captured.push_back(message);
}

class ActivityReportTest : public testing::Test {
protected:
    ActivityReportTest()
    {
        settings_.webServiceUrl = service_.baseUrl();
        business::AccountSettings::set(settings_);
        setDay(QDate(2026, 3, 14));
        ActivityReporter::GetInstance()->resetForTesting();
    }
    ~ActivityReportTest() override
    {
        assist::waitForAssistRunner(30000);
        assist::setClockForTesting({});
        business::AccountSettings::reset();
        ActivityReporter::GetInstance()->resetForTesting();
    }
    void setDay(const QDate &day)
    {
        assist::setClockForTesting([day] { return QDateTime(day, QTime(10, 0)); });
    }
    // One start of the program: the first gate, then the runner to its end; the next start is a new process.
    void start()
    {
        assist::RunAssistRunner();
        ASSERT_TRUE(assist::waitForAssistRunner(30000));
        ActivityReporter::GetInstance()->resetForTesting();
    }
    std::wstring gate(const wchar_t *key)
    {
        wchar_t out[32] = L"";
        GetPrivateProfileString(L"assist", key, L"-", out, 32,
                                (home_.path() + "/MarvaneUser/MarvaneUser.ini").toStdWString());
        return out;
    }

    marvane::test::TemporaryHome home_;
    marvane::test::WebServiceStandIn service_;
    business::AccountSettings settings_ = business::AccountSettings::defaults();
};

TEST_F(ActivityReportTest, FirstStartEverSendsOneSignedReport)
{
    start();
    const auto reports = service_.reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].signatureValid);
    // The 23 members in byte order of their keys.
    std::string keys;
    const std::string &json = reports[0].json;
    for (size_t at = json.find('"'); at != std::string::npos;) {
        const size_t end = json.find('"', at + 1);
        keys += json.substr(at + 1, end - at - 1) + " ";
        at = json.find(",\"", json.find('"', json.find(':', end) + 2));
        at = at == std::string::npos ? at : at + 1;
    }
    EXPECT_EQ(keys,
              "baohuo100 baohuo3 desktoptype exe online operate_date platform pv_baohuo100 pv_baohuo3 pv_desktoptype "
              "pv_online pv_servertype pv_softtype pv_todayinssoftol qid qt servertype softid softtype softver "
              "systemver timestamp todayinssoftol ");
    EXPECT_NE(json.find(R"("online":"1")"), std::string::npos);
    EXPECT_NE(json.find(R"("servertype":"6")"), std::string::npos);
    EXPECT_EQ(gate(L"upload"), L"14");
    EXPECT_EQ(gate(L"activityed"), L"14");
    // The folder the gates' writer made is the user's only.
    EXPECT_EQ(QFile::permissions(home_.path() + "/MarvaneUser") & 0x0077, 0);
}

TEST_F(ActivityReportTest, TheDayGatesHold)
{
    start();
    start();                      // the same day: no runner
    setDay(QDate(2026, 4, 14));   // the same day number a month later
    start();
    EXPECT_EQ(service_.reports().size(), 1u);

    setDay(QDate(2026, 4, 15));
    start();
    EXPECT_EQ(service_.reports().size(), 2u);

    // "upload" says today but "activityed" another day: a runner that failed earlier today is not repeated.
    setDay(QDate(2026, 4, 16));
    QDir().mkpath(home_.path() + "/MarvaneUser");
    ASSERT_TRUE(WritePrivateProfileString(L"assist", L"upload", L"16",
                                          (home_.path() + "/MarvaneUser/MarvaneUser.ini").toStdWString()));
    start();
    EXPECT_EQ(service_.reports().size(), 2u);
}

TEST_F(ActivityReportTest, AnUnwritableFolderReportsOnEveryStart)
{
    // A regular file where the folder should be: the gates cannot close.
    QFile blocker(home_.path() + "/MarvaneUser");
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    start();
    start();
    EXPECT_EQ(service_.reports().size(), 2u);
}

TEST_F(ActivityReportTest, AnEmptyReplyIsLogged)
{
    service_.setRoute("/Tj/ol_detail", [](const marvane::test::ServerRequest &) { return marvane::test::ServerReply{}; });
    captured.clear();
    QtMessageHandler previous = qInstallMessageHandler(captureMessages);
    start();
    qInstallMessageHandler(previous);
    EXPECT_TRUE(captured.contains("ActivityReporter:[ receive data is empty! ]")) << captured.join("\n").toStdString();
}

TEST_F(ActivityReportTest, WithoutAServiceAddressNothingIsSent)
{
    settings_.webServiceUrl.clear();
    business::AccountSettings::set(settings_);
    start();
    EXPECT_TRUE(service_.reports().empty());
}

TEST(ActivityReportTls, TheReportArrivesOnlyWithTheTestAuthority)
{
    marvane::test::TemporaryHome home;
    marvane::test::TestCertificateAuthority authority;
    auto context = authority.serverContext("IP:127.0.0.1,DNS:localhost");
    marvane::test::WebServiceStandIn service(context.get());
    business::AccountSettings settings = business::AccountSettings::defaults();
    settings.webServiceUrl = service.baseUrl();
    business::AccountSettings::set(settings);
    ActivityReporter::GetInstance()->resetForTesting();

    ActivityReporter::GetInstance()->reportData();
    EXPECT_TRUE(service.reports().empty());  // not trusted: refused before anything is sent

    const std::string caFile = home.path().toStdString() + "/ca.pem";
    ASSERT_TRUE(authority.writeCaFile(caFile));
    network::HttpClient::getInstance()->setSSLVerification(caFile);
    ActivityReporter::GetInstance()->resetForTesting();
    ActivityReporter::GetInstance()->reportData();
    network::HttpClient::getInstance()->setSSLVerification("");
    EXPECT_EQ(service.reports().size(), 1u);

    business::AccountSettings::reset();
    ActivityReporter::GetInstance()->resetForTesting();
}

// A program that ends while its report is still in the air exits cleanly: the runner is awaited for a few
// seconds and then left to the process's end, never destroyed while it runs.
TEST(ActivityReportExit, AProcessEndsCleanlyWhileTheReportHangs)
{
#if defined(__SANITIZE_THREAD__)
    // QProcess starts the child while the test's server threads run. ThreadSanitizer cannot follow Qt's way of
    // starting a child from a process with threads: it ends this process at the next thread it starts
    // ("starting new threads after multi-threaded fork").
    GTEST_SKIP() << "ThreadSanitizer ends a process that starts a thread after a multi-threaded fork";
#endif
    if (qEnvironmentVariableIsSet("MARVANE_REPORT_CHILD")) {
        business::AccountSettings settings = business::AccountSettings::defaults();
        settings.webServiceUrl = qEnvironmentVariable("MARVANE_REPORT_CHILD").toStdString();
        business::AccountSettings::set(settings);
        assist::RunAssistRunner();
        EXPECT_FALSE(assist::waitForAssistRunner(300));
        return;
    }
    marvane::test::TemporaryHome home;
    marvane::test::WebServiceStandIn service;
    service.setDelay("/Tj/ol_detail", 20000);
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MARVANE_REPORT_CHILD", QString::fromStdString(service.baseUrl()));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(),
                {"--gtest_filter=ActivityReportExit.AProcessEndsCleanlyWhileTheReportHangs"});
    ASSERT_TRUE(child.waitForFinished(15000)) << "the program hung at exit";
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString()
                                   << child.readAllStandardError().toStdString();
}

}  // namespace

namespace {

TEST(StatisticsUpload, ValuesJoinedInKeyOrder)
{
    business::StatisticsUpload statistics;
    statistics.setVer(L"1.1");
    EXPECT_EQ(statistics.MakeParamsString(), L"");  // nothing before InitParams, and setters insert nothing
    statistics.InitParams();
    std::wstring zeros;
    for (int i = 0; i < 17; ++i)
        zeros += i == 0 ? L"0" : L"|0";
    EXPECT_EQ(statistics.MakeParamsString(), zeros);
    statistics.setVer(L"1.1");
    statistics.setOsVer(L"os");
    statistics.SetValue(business::StatisticsUpload::onlinekey(17), L"last");
    statistics.SetValue(business::StatisticsUpload::onlinekey(11), L"absent");  // there is no key 11
    EXPECT_EQ(statistics.MakeParamsString(), L"1.1|0|os|0|0|0|0|0|0|0|0|0|0|0|0|0|last");
}

}  // namespace
