#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include "AccountSettings.h"
#include "AccountTestEnv.h"
#include "HovrelFixtures.h"
#include "UpdateManager.h"
#include "WebServiceStandIn.h"

using business::update::UpdateManager;
using namespace marvane::test;

namespace {

std::string ruleXml(const std::string &version, bool silent, const std::string &log = {},
                    const std::string &download = {})
{
    const size_t dot = version.find('.', version.find('.') + 1);
    return "<Rule><Version><MaxVer>" + version.substr(0, dot) + "</MaxVer><MinVer>" + version.substr(dot + 1) +
           "</MinVer></Version><Param>" + download + "<UpModeParam><SilentMode>" + (silent ? "yes" : "no") +
           "</SilentMode><Probability>100/100</Probability>" +
           (log.empty() ? std::string() : "<UpLogDiscript>" + log + "</UpLogDiscript>") +
           "</UpModeParam></Param></Rule>";
}

int ruleRequests(WebServiceStandIn &service)
{
    int count = 0;
    for (const ServerRequest &request : service.server().requests())
        count += request.path == "/update/qavrnupdv1.dat" ? 1 : 0;
    return count;
}

class UpdateManagerTest : public testing::Test {
protected:
    UpdateManagerTest()
    {
        qRegisterMetaType<Response>("Response");
        settings_.updateServerUrl = service_.baseUrl();
        business::AccountSettings::set(settings_);
    }
    ~UpdateManagerTest() override { business::AccountSettings::reset(); }

    // One check through the manager; the responses that reached the GUI thread.
    QList<Response> check(int expected = 1)
    {
        QList<Response> responses;
        QList<QThread *> threads;
        auto connection = QObject::connect(UpdateManager::getInstance(), &UpdateManager::onCheckResponse,
                                           [&](Response response) {
                                               responses.push_back(response);
                                               threads.push_back(QThread::currentThread());
                                           });
        UpdateManager::getInstance()->runCheckUpdate();
        const bool arrived = waitUntil([&] {
            QCoreApplication::processEvents();
            return responses.size() >= expected;
        }, 20000);
        EXPECT_TRUE(arrived);
        // Nothing more comes after the expected answers.
        waitUntil([] { QCoreApplication::processEvents(); return false; }, 300);
        QObject::disconnect(connection);
        for (QThread *thread : threads)
            EXPECT_EQ(thread, QCoreApplication::instance()->thread());
        return responses;
    }

    TemporaryHome home_;
    WebServiceStandIn service_;
    business::AccountSettings settings_ = business::AccountSettings::defaults();
};

TEST_F(UpdateManagerTest, ANewerVersionIsOffered)
{
    service_.setRuleXml(ruleXml("1.1.8.10", false, "fixes"));
    const QList<Response> responses = check();
    ASSERT_EQ(responses.size(), 1);
    EXPECT_EQ(responses[0].newVersion, "1.1.8");
    EXPECT_EQ(responses[0].updateLog, "fixes");
    EXPECT_TRUE(responses[0].hasUpdate);
}

TEST_F(UpdateManagerTest, TheSameVersionOffersNothing)
{
    service_.setRuleXml(ruleXml("1.1.7.1952", false, "fixes"));
    const QList<Response> responses = check();
    ASSERT_EQ(responses.size(), 1);
    EXPECT_EQ(responses[0].newVersion, "");
    EXPECT_EQ(responses[0].updateLog, "");
    EXPECT_FALSE(responses[0].hasUpdate);
}

TEST_F(UpdateManagerTest, WithoutAnUpdateServerNothingIsSent)
{
    settings_.updateServerUrl.clear();
    business::AccountSettings::set(settings_);
    const QList<Response> responses = check();
    ASSERT_EQ(responses.size(), 1);
    EXPECT_FALSE(responses[0].hasUpdate);
    EXPECT_TRUE(service_.server().requests().empty());
}

TEST_F(UpdateManagerTest, ACheckAskedForWhileOneRunsIsAnsweredByIt)
{
    service_.setRuleXml(ruleXml("1.1.8.10", false));
    service_.setDelay("/update/qavrnupdv1.dat", 800);
    UpdateManager::getInstance()->runCheckUpdate();  // the second request below finds it running
    const QList<Response> responses = check();
    EXPECT_EQ(responses.size(), 1);
    EXPECT_EQ(ruleRequests(service_), 1);
}

TEST_F(UpdateManagerTest, ASilentRuleStartsTheUpdateAfterTheCheck)
{
    QTemporaryDir root;
    ASSERT_TRUE(QDir(root.path()).mkpath("bin"));
    ASSERT_TRUE(writeRecordingElevator(root.filePath("bin"), root.filePath("record.txt")));
    PathPrefix elevatorFirst(root.filePath("bin"));
    EnvironmentValue cacheHome("XDG_CACHE_HOME", QFile::encodeName(root.filePath("cache")));

    const std::string installer = "#!/bin/sh\necho ran >> '" + root.filePath("ran").toStdString() + "'\n";
    const std::string package = buildSevenZip({{"setup.sh", installer}, {"payload.bin", noiseBytes(200000, 3)}});
    service_.setFile("/pkg", package);
    service_.setRuleXml(ruleXml("1.1.8.10", true, "", "<Download FileType=\"ZIP\" FileHash=\"" + md5Upper(package) +
                                                         "\" FileSize=\"" + std::to_string(package.size()) +
                                                         "\" FileName=\"Setup\"><Url>" + service_.url("/pkg") +
                                                         "</Url></Download>"));
    QSignalSpy completed(UpdateManager::getInstance(), &UpdateManager::onUpdateCompleted);
    const QList<Response> responses = check(0);
    EXPECT_TRUE(responses.isEmpty());  // a silent update tells the main window nothing
    ASSERT_TRUE(waitUntil([&] { QCoreApplication::processEvents(); return completed.size() >= 2; }, 30000));
    // The rule was read by the check and again by the update; the elevator started the installer.
    EXPECT_EQ(ruleRequests(service_), 2);
    EXPECT_TRUE(waitUntil([&] { return readBytes(root.filePath("ran")) == "ran\n"; }, 10000));
    EXPECT_TRUE(QString::fromStdString(readBytes(root.filePath("record.txt"))).contains("setup.sh"));
}

TEST(UpdateManagerCallbacks, ProgressPercentagesAndCompletion)
{
    UpdateManager *manager = UpdateManager::getInstance();
    QSignalSpy progress(manager, &UpdateManager::onUpdateProgress);
    QSignalSpy completed(manager, &UpdateManager::onUpdateCompleted);
    UpdateManager::progressCallback(200, 50);
    ASSERT_EQ(progress.size(), 1);
    EXPECT_DOUBLE_EQ(progress[0][0].toDouble(), 25.0);
    UpdateManager::progressCallback(200, 200);
    EXPECT_EQ(completed.size(), 1);
    UpdateManager::finishCallback();
    EXPECT_EQ(completed.size(), 2);
    // A report without a positive total says nothing.
    UpdateManager::progressCallback(0, 0);
    UpdateManager::progressCallback(0, 10);
    UpdateManager::progressCallback(-1, 10);
    EXPECT_EQ(progress.size(), 1);
    EXPECT_EQ(completed.size(), 2);
}

TEST(UpdateManagerInputs, InstallTimeCountsAsZeroUnlessAPositiveNumber)
{
    TemporaryHome home;
    EXPECT_EQ(UpdateManager::installTimeForDecision(), 0u);  // no installation file
    const std::pair<std::string, unsigned long> cases[] = {
        {"1700000000", 1700000000ul}, {"-5", 0ul}, {"abc", 0ul}, {"", 0ul}, {"12x", 12ul}};
    for (const auto &[text, seconds] : cases) {
        ASSERT_TRUE(writeInstallationIni(home.path().toStdString(), text, ""));
        EXPECT_EQ(UpdateManager::installTimeForDecision(), seconds) << text;
    }
}

}  // namespace
