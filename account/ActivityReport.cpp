/*
 * Sends the daily activity report from a background thread and also holds a small class that joins
 * statistics values into one string. RunAssistRunner passes the first day gate and starts an
 * AssistRunner, whose run() passes the second and calls reportData to build, sign and post the
 * parameters. Each gate stores the day before its work begins, so a failed report is not tried
 * again under the same day number. The runner holder and the test clock are shared between
 * threads, each behind its own mutex.
 */
#include "ActivityReport.h"

#include "AccountSettings.h"
#include "BusinessParam.h"
#include "HttpClient.h"
#include "HttpRequest.h"
#include "MarvaneUserIni.h"

#include <QtDebug>

#include <iostream>
#include <memory>
#include <mutex>

namespace business::assist {
namespace {

constexpr int kExitWaitMs = 3000;

std::mutex clockMutex;
std::function<QDateTime()> testClock;

int todayOfMonth()
{
    // The test clock is called with the lock held, so it must not call setClockForTesting itself:
    // std::mutex is not recursive and the call would deadlock.
    std::lock_guard<std::mutex> lock(clockMutex);
    return (testClock ? testClock() : QDateTime::currentDateTime()).date().day();
}

// The started runner. A runner whose report still hangs at exit is left to the process's end: a QThread
// must never be destroyed while it runs.
struct RunnerHolder {
    std::mutex mutex;
    std::shared_ptr<AssistRunner> runner;
    ~RunnerHolder()
    {
        // When the wait times out, the heap copy of the shared_ptr is left undeleted on purpose:
        // it keeps the count above zero after the member is gone, so the QThread's destructor does
        // not run.
        if (runner && !runner->wait(QDeadlineTimer(kExitWaitMs)))
            new std::shared_ptr<AssistRunner>(runner);
    }
};

RunnerHolder &holder()
{
    static RunnerHolder instance;
    return instance;
}

}  // namespace

bool RunAssistRunner()
{
    const int today = todayOfMonth();
    // The fallback of -1 cannot equal a day of the month, so without a stored day the gate is
    // open.
    if (readMarvaneUserInt(L"assist", L"upload", -1) == today)
        return true;
    writeMarvaneUserValue(L"assist", L"upload", std::to_wstring(today));
    auto runner = std::make_shared<AssistRunner>();
    // Declared outside the locked block so that a finished earlier runner, when this is its last
    // owner, is destroyed after the mutex is released.
    std::shared_ptr<AssistRunner> previous;
    {
        std::lock_guard<std::mutex> lock(holder().mutex);
        previous = holder().runner;
        if (previous && previous->isRunning())
            return true;  // one report at a time: the running one stays
        holder().runner = runner;
    }
    runner->start(QThread::InheritPriority);
    return true;
}

bool waitForAssistRunner(int milliseconds)
{
    std::shared_ptr<AssistRunner> runner;
    {
        std::lock_guard<std::mutex> lock(holder().mutex);
        // Copying the pointer lets the wait below run without the mutex, and keeps the runner
        // alive even if RunAssistRunner replaces it meanwhile.
        runner = holder().runner;
    }
    return !runner || runner->wait(QDeadlineTimer(milliseconds));
}

void setClockForTesting(std::function<QDateTime()> clock)
{
    std::lock_guard<std::mutex> lock(clockMutex);
    testClock = std::move(clock);
}

void AssistRunner::run()
{
    // An exception that left run() would end the process, so those derived from std::exception
    // stop here and are only printed.
    try {
        const int today = todayOfMonth();
        if (readMarvaneUserInt(L"assist", L"activityed", -1) != today) {
            writeMarvaneUserValue(L"assist", L"activityed", std::to_wstring(today));
            business_v2::ActivityReporter::GetInstance()->reportData();
        }
    } catch (const std::exception &error) {
        std::cout << error.what() << std::endl;
    }
}

}  // namespace business::assist

namespace business_v2 {

ActivityReporter *ActivityReporter::GetInstance()
{
    static ActivityReporter instance;
    return &instance;
}

std::map<std::string, std::string> ActivityReporter::reportParams()
{
    BusinessParam param;
    GenerateParamPairs::generateBase(param);
    param.AddParam("online", "1").AddParam("servertype", "6");
    for (const char *key : {"softtype", "desktoptype", "todayinssoftol", "operate_date", "pv_online", "pv_servertype",
                            "pv_softtype", "pv_desktoptype", "pv_todayinssoftol", "baohuo100", "pv_baohuo100", "baohuo3",
                            "pv_baohuo3"})
        param.AddParam(key, "0");
    return param.params();
}

void ActivityReporter::reportData()
{
    if (reported_)
        return;
    const std::string base = business::AccountSettings::current().webServiceUrl;
    // Without an address nothing is sent, yet reported_ is still set below, so an address put in
    // force later is not used by this process.
    if (!base.empty()) {
        BusinessParam param;
        for (const auto &[key, value] : reportParams())
            param.AddParam(key, value);
        // This conversion signs the parameters and yields the URL-encoded "data" and "sign" pair,
        // which becomes the POST body.
        const std::string body = param;

        auto request = std::make_shared<network::HttpRequest>();
        request->requestType = network::HttpRequest::POST;
        request->url = base + "/Tj/ol_detail";
        request->requestData.assign(body.begin(), body.end());
        request->responseCallback = [](const std::shared_ptr<network::HttpRequest> &,
                                       const std::shared_ptr<network::HttpResponse> &response) {
            if (!response || !response->succeed)
                return;
            std::string text(response->responseData.begin(), response->responseData.end());
            if (text.empty())
                text = "receive data is empty!";
            qDebug() << "ActivityReporter:[" << text.c_str() << "]";
        };
        network::HttpClient::getInstance()->send(request, false);
    }
    reported_ = true;
}

}  // namespace business_v2

namespace business {

// Creates the slots that SetValue may fill, so it has to run before the setters, which otherwise
// change nothing. Key 11 gets no slot, leaving 17 values; calling this again empties them all.
void StatisticsUpload::InitParams()
{
    for (int key = 0; key <= 17; ++key) {
        if (key != 11)
            values_[key] = L"";
    }
}

void StatisticsUpload::setVer(const std::wstring &value) { SetValue(onlinekey(0), value); }
void StatisticsUpload::setQid(const std::wstring &value) { SetValue(onlinekey(1), value); }
void StatisticsUpload::setOsVer(const std::wstring &value) { SetValue(onlinekey(2), value); }

void StatisticsUpload::SetValue(onlinekey key, const std::wstring &value)
{
    auto found = values_.find(key);
    if (found != values_.end())
        found->second = value;
}

// Right after InitParams this gives seventeen "0" joined by sixteen bars; setVer with "5" turns
// the first into "5". Since key 11 is absent, the value after key 10 is that of key 12. Without
// InitParams the result is empty.
std::wstring StatisticsUpload::MakeParamsString() const
{
    std::wstring joined;
    bool first = true;
    for (const auto &entry : values_) {
        if (!first)
            joined += L'|';
        first = false;
        joined += entry.second.empty() ? L"0" : entry.second;
    }
    return joined;
}

}  // namespace business
