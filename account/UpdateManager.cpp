#include "UpdateManager.h"

#include "AccountSettings.h"
#include "Exports.h"
#include "SoftParamsManager.h"
#include "StrC.h"

#include <QtDebug>

#include <cmath>
#include <string>

namespace business::update {
namespace {

const wchar_t *const kCurrentVersion = L"1.1.7.1952";

// The rule's address on the update server; empty without a configured server.
std::wstring ruleAddress()
{
    const std::string base = AccountSettings::current().updateServerUrl;
    if (base.empty())
        return {};
    return StrC::StrToWStr(base + "/update/qavrnupdv1.dat");
}

}  // namespace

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

// Fetches the rule and feeds the decision's inputs; false when no update server is configured.
bool prepareDecision()
{
    const std::wstring address = ruleAddress();
    if (address.empty())
        return false;
    CreateSubject(address.c_str(), 1);
    SetInstallTimer(UpdateManager::installTimeForDecision());
    AppendVersion(kCurrentVersion);
    const std::wstring channel = SoftParamsManager::GetInstance()->GetQid();
    AppendSpreader(channel.c_str());
    return true;
}

QString takeLibraryString(wchar_t *text)
{
    if (!text)
        return {};
    const QString copy = QString::fromWCharArray(text);
    FreeUpString(text);
    return copy;
}

void joinIfDone(std::thread &thread, const std::atomic<bool> &running)
{
    if (thread.joinable() && !running)
        thread.join();
}

}  // namespace

UpdateManager::UpdateManager()
{
    qRegisterMetaType<Response>("Response");
}

UpdateManager::~UpdateManager()
{
    std::lock_guard<std::mutex> lock(threadMutex_);
    if (checkThread_.joinable())
        checkThread_.join();
    if (updateThread_.joinable())
        updateThread_.join();
}

bool UpdateManager::runCheckUpdate()
{
    std::lock_guard<std::mutex> lock(threadMutex_);
    if (checkRunning_)
        return true;  // the running check answers this request too
    joinIfDone(checkThread_, checkRunning_);
    checkRunning_ = true;
    checkThread_ = std::thread([this] {
        checkProcedure();
        checkRunning_ = false;
    });
    return true;
}

bool UpdateManager::runUpdate(bool silent)
{
    Q_UNUSED(silent);
    std::lock_guard<std::mutex> lock(threadMutex_);
    if (updateRunning_)
        return true;
    joinIfDone(updateThread_, updateRunning_);
    updateRunning_ = true;
    updateThread_ = std::thread([this] {
        updateProcedure();
        updateRunning_ = false;
    });
    return true;
}

void UpdateManager::postResponse(const Response &response)
{
    QMetaObject::invokeMethod(
        this, [this, response] { emit onCheckResponse(response); }, Qt::QueuedConnection);
}

void UpdateManager::checkProcedure()
{
    try {
        if (!prepareDecision()) {
            postResponse(Response{});
            return;
        }
        bool silent = false;
        if (IsNeedToBeUpdated(&silent) == 0) {
            postResponse(Response{});
            return;
        }
        if (silent) {
            // The update starts on the manager's thread once this check has ended.
            QMetaObject::invokeMethod(
                this, [this] { runUpdate(true); }, Qt::QueuedConnection);
            return;
        }
        Response response;
        response.updateLog = takeLibraryString(GetUpLogString());
        response.newVersion = takeLibraryString(GetNewVersionString());
        response.hasUpdate = true;
        postResponse(response);
    } catch (const std::exception &error) {
        qDebug() << error.what();
    }
}

void UpdateManager::updateProcedure()
{
    try {
        if (!prepareDecision())
            return;
        bool silent = false;
        if (IsNeedToBeUpdated(&silent) == 0)
            return;
        SetUpdateWndOnFinish(&UpdateManager::finishCallback);
        SetDownExeFile(&UpdateManager::progressCallback, 0);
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
