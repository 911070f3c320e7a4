#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "AccountSettings.h"
#include "AccountTestEnv.h"
#include "Exports.h"
#include "HovrelFixtures.h"
#include "TestHttpServer.h"
#include "UpdateLibrary.h"
#include "UpdateManager.h"
#include "WebServiceStandIn.h"

using business::update::UpdateLibrary;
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

// An offered update that really installs: a 7z package with an installer script on the stand-in, a rule that
// names it, and a recording elevator first on PATH. The installer leaves the file "ran".
struct InstallableUpdate {
    InstallableUpdate(WebServiceStandIn &service, bool silent)
        : elevatorFirst(root.filePath("bin")), cacheHome("XDG_CACHE_HOME", QFile::encodeName(root.filePath("cache")))
    {
        prepared = QDir(root.path()).mkpath("bin") &&
                   writeRecordingElevator(root.filePath("bin"), root.filePath("record.txt"));
        const std::string installer = "#!/bin/sh\necho ran >> '" + root.filePath("ran").toStdString() + "'\n";
        const std::string package =
            buildSevenZip({{"setup.sh", installer}, {"payload.bin", noiseBytes(200000, 3)}});
        service.setFile("/pkg", package);
        service.setRuleXml(ruleXml("1.1.8.10", silent, "", "<Download FileType=\"ZIP\" FileHash=\"" + md5Upper(package) +
                                                             "\" FileSize=\"" + std::to_string(package.size()) +
                                                             "\" FileName=\"Setup\"><Url>" + service.url("/pkg") +
                                                             "</Url></Download>"));
    }
    bool installerRan() const { return readBytes(root.filePath("ran")) == "ran\n"; }

    QTemporaryDir root;
    bool prepared = false;
    PathPrefix elevatorFirst;
    EnvironmentValue cacheHome;
};

// Watches the update library through the manager's seam: how many threads are inside it at once, and which
// functions were called, in order.
struct LibraryProbe {
    static inline std::atomic<int> inside{0};
    static inline std::atomic<int> most{0};
    static inline std::mutex mutex;
    static inline std::vector<const void *> called;

    struct Inside {
        explicit Inside(const void *function)
        {
            const int now = ++inside;
            int seen = most;
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            std::lock_guard<std::mutex> lock(mutex);
            called.push_back(function);
        }
        ~Inside() { --inside; }
    };

    template <auto Function>
    struct Wrapped;
    template <typename Result, typename... Arguments, Result (*Function)(Arguments...)>
    struct Wrapped<Function> {
        static Result call(Arguments... arguments)
        {
            Inside inside(reinterpret_cast<const void *>(Function));
            return Function(arguments...);
        }
    };

    LibraryProbe()
    {
        most = 0;
        called.clear();
        UpdateManager::getInstance()->setLibraryForTesting(
            {&Wrapped<&CreateSubject>::call, &Wrapped<&SetInstallTimer>::call, &Wrapped<&AppendVersion>::call,
             &Wrapped<&AppendSpreader>::call, &Wrapped<&IsNeedToBeUpdated>::call, &Wrapped<&GetUpLogString>::call,
             &Wrapped<&GetNewVersionString>::call, &Wrapped<&FreeUpString>::call,
             &Wrapped<&SetUpdateWndOnFinish>::call, &Wrapped<&SetDownExeFile>::call});
    }
    ~LibraryProbe() { UpdateManager::getInstance()->setLibraryForTesting(UpdateLibrary::exports()); }

    size_t calls() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return called.size();
    }
    std::vector<const void *> sequence() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return called;
    }
};

template <typename Function>
const void *address(Function *function)
{
    return reinterpret_cast<const void *>(function);
}

// Counts a signal of the manager on the GUI thread. The library reports completion on its own threads: a
// receiver living here gets each emission queued to this thread, where a QSignalSpy would record it on the
// emitting thread, unordered with this thread's reads of it (and possibly after it is gone).
class GuiThreadCount {
public:
    explicit GuiThreadCount(void (UpdateManager::*signal)())
    {
        QObject::connect(UpdateManager::getInstance(), signal, &receiver_, [this] { ++count_; });
    }
    int count() const { return count_; }

private:
    QObject receiver_;
    int count_ = 0;
};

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
    EXPECT_EQ(responses[0].failure, CheckFailure::None) << "the server answered: a real \"no update\"";
}

TEST_F(UpdateManagerTest, WithoutAnUpdateServerNothingIsSent)
{
    settings_.updateServerUrl.clear();
    business::AccountSettings::set(settings_);
    const QList<Response> responses = check();
    ASSERT_EQ(responses.size(), 1);
    EXPECT_FALSE(responses[0].hasUpdate);
    EXPECT_EQ(responses[0].failure, CheckFailure::NoServerConfigured);
    EXPECT_TRUE(service_.server().requests().empty());
}

TEST_F(UpdateManagerTest, AServerThatDoesNotAnswerIsNoAnswerThatNothingIsNew)
{
    // The library keeps the rule it had when a fetch fails: give it one that offers nothing.
    service_.setRuleXml(ruleXml("1.1.7.1952", false));
    ASSERT_EQ(check().value(0).failure, CheckFailure::None);

    settings_.updateServerUrl = TestHttpServer::deadAddress();
    business::AccountSettings::set(settings_);
    const QList<Response> responses = check();
    ASSERT_EQ(responses.size(), 1);
    EXPECT_FALSE(responses[0].hasUpdate);
    EXPECT_EQ(responses[0].failure, CheckFailure::NoAnswer);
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
    InstallableUpdate update(service_, true);
    ASSERT_TRUE(update.prepared);
    GuiThreadCount completed(&UpdateManager::onUpdateCompleted);
    const QList<Response> responses = check(0);
    EXPECT_TRUE(responses.isEmpty());  // a silent update tells the main window nothing
    ASSERT_TRUE(waitUntil([&] { QCoreApplication::processEvents(); return completed.count() >= 2; }, 30000));
    // The rule was read by the check and again by the update; the elevator started the installer.
    EXPECT_EQ(ruleRequests(service_), 2);
    EXPECT_TRUE(waitUntil([&] { return update.installerRan(); }, 10000));
    EXPECT_TRUE(QString::fromStdString(readBytes(update.root.filePath("record.txt"))).contains("setup.sh"));
}

// The library must be entered by one thread at a time: a check asked for while an update is still in its
// (slow) rule fetch waits until the update's job is done, and then both answer.
TEST_F(UpdateManagerTest, ACheckAskedForDuringAnUpdateWaitsOutsideTheLibrary)
{
    InstallableUpdate update(service_, false);
    ASSERT_TRUE(update.prepared);
    service_.setDelay("/update/qavrnupdv1.dat", 800);
    LibraryProbe probe;
    GuiThreadCount completed(&UpdateManager::onUpdateCompleted);

    UpdateManager::getInstance()->runUpdate(false);
    ASSERT_TRUE(waitUntil([&] { return probe.calls() > 0; }, 5000)) << "the update is inside its fetch";
    const QList<Response> responses = check();  // asked for now, while the update's fetch is held
    ASSERT_EQ(responses.size(), 1);
    EXPECT_TRUE(responses[0].hasUpdate);
    EXPECT_TRUE(waitUntil([&] { QCoreApplication::processEvents(); return completed.count() > 0; }, 30000));
    EXPECT_TRUE(waitUntil([&] { return update.installerRan(); }, 10000));

    EXPECT_EQ(LibraryProbe::most.load(), 1) << "never two threads inside the library";
    // The update's whole job, then the check's: nothing of one between calls of the other.
    const std::vector<const void *> decision = {address(&CreateSubject), address(&SetInstallTimer),
                                                address(&AppendVersion), address(&AppendSpreader),
                                                address(&IsNeedToBeUpdated)};
    std::vector<const void *> expected = decision;
    expected.insert(expected.end(), {address(&SetUpdateWndOnFinish), address(&SetDownExeFile)});
    expected.insert(expected.end(), decision.begin(), decision.end());
    expected.insert(expected.end(), {address(&GetUpLogString), address(&GetNewVersionString), address(&FreeUpString)});
    EXPECT_EQ(probe.sequence(), expected);
    EXPECT_EQ(ruleRequests(service_), 2);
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
