#include "UpdateManager.h"

#include "AccountSettings.h"
#include "Exports.h"
#include "HttpClient.h"
#include "HttpRequest.h"
#include "SoftParamsManager.h"
#include "StrC.h"

#include <QtDebug>

#include <cmath>
#include <memory>
#include <string>

namespace business::update {
namespace {

const wchar_t *const kCurrentVersion = L"1.1.7.1952";

// The rule's address on the update server; empty without a configured server.
std::string ruleAddress()
{
    const std::string base = AccountSettings::current().updateServerUrl;
    return base.empty() ? std::string() : base + "/update/qavrnupdv1.dat";
}

}  // namespace

UpdateLibrary UpdateLibrary::exports()
{
    return {&CreateSubject,       &SetInstallTimer,    &AppendVersion,        &AppendSpreader,
            &IsNeedToBeUpdated,   &GetUpLogString,     &GetNewVersionString,  &FreeUpString,
            &SetUpdateWndOnFinish, &SetDownExeFile};
}

unsigned long UpdateManager::installTimeForDecision()
{
    const std::string text = StrC::ToUTF8Str(SoftParamsManager::GetInstance()->GetInstallTimer());
    long long seconds = 0;
    try {
        seconds = StrC::Convert2Int64(text);
    } catch (const std::exception &) {
        seconds = 0;
    }
    return seconds > 0 ? static_cast<unsigned long>(seconds) : 0;
}

namespace {

// Fetches the rule and feeds the decision's inputs.
void prepareDecision(const UpdateLibrary &library, const std::string &address)
{
    library.createSubject(StrC::StrToWStr(address).c_str(), 1);
    library.setInstallTimer(UpdateManager::installTimeForDecision());
    library.appendVersion(kCurrentVersion);
    const std::wstring channel = SoftParamsManager::GetInstance()->GetQid();
    library.appendSpreader(channel.c_str());
}

QString takeLibraryString(const UpdateLibrary &library, wchar_t *text)
{
    if (!text)
        return {};
    const QString copy = QString::fromWCharArray(text);
    library.freeUpString(text);
    return copy;
}

// Whether the server answers a request for the address at all. The library keeps its earlier rule, or none,
// when the fetch fails and then decides "no update": this tells such a failure from a real answer.
bool serverAnswers(const std::string &address)
{
    auto request = std::make_shared<network::HttpRequest>();
    request->requestType = network::HttpRequest::GET;
    request->url = address;
    bool answered = false;
    request->responseCallback = [&answered](const std::shared_ptr<network::HttpRequest> &,
                                            const std::shared_ptr<network::HttpResponse> &response) {
        answered = response && response->succeed;
    };
    network::HttpClient::getInstance()->send(request, false);
    return answered;
}

}  // namespace

UpdateManager::UpdateManager() : library_(UpdateLibrary::exports())
{
    qRegisterMetaType<Response>("Response");
    connect(this, &UpdateManager::jobEnded, this, &UpdateManager::takeEndedJob, Qt::QueuedConnection);
}

UpdateManager::~UpdateManager()
{
    std::thread check;
    std::thread update;
    {
        std::lock_guard<std::mutex> lock(jobMutex_);
        checkWaiting_ = updateWaiting_ = false;
        check = std::move(checkThread_);
        update = std::move(updateThread_);
    }
    // Joined without the lock: a job ends by taking it.
    if (check.joinable())
        check.join();
    if (update.joinable())
        update.join();
}

void UpdateManager::setLibraryForTesting(const UpdateLibrary &library)
{
    std::lock_guard<std::mutex> lock(jobMutex_);
    library_ = library;
}

bool UpdateManager::runCheckUpdate()
{
    request(Job::Check);
    return true;
}

bool UpdateManager::runUpdate(bool silent)
{
    Q_UNUSED(silent);
    request(Job::Update);
    return true;
}

void UpdateManager::request(Job job)
{
    std::lock_guard<std::mutex> lock(jobMutex_);
    if (running_ == job)
        return;  // a running check answers this request too; a running update is not started twice
    if (running_ != Job::None) {
        (job == Job::Check ? checkWaiting_ : updateWaiting_) = true;
        return;
    }
    start(job);
}

void UpdateManager::start(Job job)
{
    std::thread &thread = job == Job::Check ? checkThread_ : updateThread_;
    // An earlier thread of this kind has ended its job (nothing runs): at most its last instructions remain.
    if (thread.joinable())
        thread.join();
    running_ = job;
    const UpdateLibrary library = library_;
    thread = std::thread([this, job, library] {
        if (job == Job::Check)
            checkProcedure(library);
        else
            updateProcedure(library);
        {
            std::lock_guard<std::mutex> lock(jobMutex_);
            running_ = Job::None;
        }
        emit jobEnded(QPrivateSignal());
    });
}

void UpdateManager::takeEndedJob()
{
    std::vector<Response> responses;
    {
        std::lock_guard<std::mutex> lock(jobMutex_);
        responses.swap(responses_);
    }
    for (const Response &response : responses)
        emit onCheckResponse(response);

    std::lock_guard<std::mutex> lock(jobMutex_);
    if (running_ != Job::None)
        return;
    if (checkWaiting_) {
        checkWaiting_ = false;
        start(Job::Check);
    } else if (updateWaiting_) {
        updateWaiting_ = false;
        start(Job::Update);
    }
}

// Kept for the manager's thread, which emits it once the check has ended.
void UpdateManager::postResponse(const Response &response)
{
    std::lock_guard<std::mutex> lock(jobMutex_);
    responses_.push_back(response);
}

void UpdateManager::checkProcedure(const UpdateLibrary &library)
{
    try {
        const std::string address = ruleAddress();
        if (address.empty()) {
            Response response;
            response.failure = CheckFailure::NoServerConfigured;
            postResponse(response);
            return;
        }
        prepareDecision(library, address);
        bool silent = false;
        if (library.isNeedToBeUpdated(&silent) == 0) {
            Response response;
            if (!serverAnswers(address))
                response.failure = CheckFailure::NoAnswer;
            postResponse(response);
            return;
        }
        if (silent) {
            // The update starts on the manager's thread once this check has ended.
            std::lock_guard<std::mutex> lock(jobMutex_);
            updateWaiting_ = true;
            return;
        }
        Response response;
        response.updateLog = takeLibraryString(library, library.getUpLogString());
        response.newVersion = takeLibraryString(library, library.getNewVersionString());
        response.hasUpdate = true;
        postResponse(response);
    } catch (const std::exception &error) {
        qDebug() << error.what();
    }
}

void UpdateManager::updateProcedure(const UpdateLibrary &library)
{
    try {
        const std::string address = ruleAddress();
        if (address.empty())
            return;
        prepareDecision(library, address);
        bool silent = false;
        if (library.isNeedToBeUpdated(&silent) == 0)
            return;
        library.setUpdateWndOnFinish(&UpdateManager::finishCallback);
        library.setDownExeFile(&UpdateManager::progressCallback, 0);
    } catch (const std::exception &error) {
        qDebug() << error.what();
    }
}

unsigned long UpdateManager::progressCallback(double total, double received)
{
    // A report without a known positive total says nothing about the progress.
    if (!(total > 0) || std::isnan(received))
        return 0;
    const float percent = static_cast<float>(received * 100.0 / total);
    if (percent >= 100.0f)
        emit getInstance()->onUpdateCompleted();
    else
        emit getInstance()->onUpdateProgress(percent);
    return 0;
}

void UpdateManager::finishCallback()
{
    emit getInstance()->onUpdateCompleted();
}

}  // namespace business::update
