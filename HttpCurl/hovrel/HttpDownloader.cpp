/*
 * Connects a client's download handles and callbacks to the downloader that does the transfers.
 * Starting a download fills a handle, passes it to the downloader and stores the returned task in
 * it; pause, resume, stop and speed calls on the handle then go to that task. Reports travel the
 * other way: the downloader's two callbacks enter the facade, which updates the handle's
 * statistics or picks the client callback for the outcome. libcurl and the timer thread must be
 * started before the first download.
 */
#include "HttpDownloader.h"

#include <cmath>
#include <iostream>
#include <new>

#include "HttpDownloader-curl.h"
#include "TimerScheduler.h"
#include "curl_utils.h"

namespace network {

const DownloaderOptions &DownloaderOptions::options()
{
    // Built on the first call, which the language makes thread-safe, and kept until exit, so the
    // returned reference can be held.
    static const DownloaderOptions defaults;
    return defaults;
}

// ---------------------------------------------------------------------------------------------------------
// The caller's handle

DownloadHandler::~DownloadHandler()
{
    // Null for a handle refused because of an empty URL or path; deleting null does nothing.
    delete task_;
}

bool DownloadHandler::Pause()
{
    return task_ != nullptr && task_->Pause();
}

bool DownloadHandler::Resume()
{
    return task_ != nullptr && task_->Resume();
}

bool DownloadHandler::Stop()
{
    return task_ != nullptr && task_->Stop();
}

int DownloadHandler::GetState() const
{
    return task_ != nullptr ? task_->GetState() : 0;
}

void DownloadHandler::setSpeedByte(int bytesPerSecond)
{
    if (task_ != nullptr)
        task_->setSpeedLimit(bytesPerSecond);
}

void DownloadHandler::setUploadSpeedByte(int)
{
}

int DownloadHandler::getAccelerateSpeed() const
{
    if (!hasBaseSpeed_)
        return 0;
    // The difference has no sign, so a slowdown counts like a speed-up: base 20000 gives 5000 at
    // both 15000 and 25000. The cast drops fractions, so a difference of 0.4 becomes 0 and answers
    // 60.
    const int difference = static_cast<int>(std::fabs(baseSpeed_.load() - speed_.load()));
    return difference < 1 ? 60 : difference;
}

// ---------------------------------------------------------------------------------------------------------
// Process-wide start and stop

bool InitializeCurlEngine()
{
    GlobalCurlInit();
    return true;
}

void ShutdownCurlEngine()
{
    GlobalCurlUnInit();
}

void DownloadEntryHandler::Initialize()
{
    InitializeCurlEngine();
    TimerScheduler::createTimerScheduler();  // once; later calls find it running
}

// Balances only the libcurl start; the timer thread keeps running until it is stopped separately
// or the process exits.
void DownloadEntryHandler::destory()
{
    ShutdownCurlEngine();
}

// ---------------------------------------------------------------------------------------------------------
// The facade

DownloadEntryHandler::DownloadEntryHandler() : DownloadEntryHandler(DownloaderOptions::options()) {}

DownloadEntryHandler::DownloadEntryHandler(const DownloaderOptions &options)
    : _downloader(std::make_unique<DownloaderCURL>(options))
{
    // The client's callbacks are looked up when a report arrives, so they may be assigned after
    // construction. Capturing this relies on the facade being neither copied nor moved.
    _downloader->onTaskProgress = [this](const DownloadHandler &handler, int64_t bytesReceived,
                                         int64_t totalBytesReceived, int64_t totalBytesExpected, double totalTime,
                                         double speed, double extraValue, std::function<int64_t(void *, int64_t)> &) {
        reportProgress(handler, bytesReceived, totalBytesReceived, totalBytesExpected, totalTime, speed, extraValue);
    };
    _downloader->onTaskOutcome = [this](const DownloadHandler &handler, int errorCode, int errorCodeInternal,
                                        const ResultMessage &message, std::vector<unsigned char> &data) {
        reportOutcome(handler, errorCode, errorCodeInternal, message, data);
    };
}

DownloadEntryHandler::~DownloadEntryHandler()
{
    _downloader.reset();  // no report runs after this, so the callbacks can go
}

std::shared_ptr<DownloadHandler> DownloadEntryHandler::createDownloadFileTask(const std::string &url,
                                                                              const std::filesystem::path &storagePath)
{
    std::shared_ptr<DownloadHandler> handler(new (std::nothrow) DownloadHandler);
    if (!handler)
        return nullptr;
    handler->url = url;
    handler->storagePath = storagePath.native();
    if (!handler->url.empty() && !handler->storagePath.empty()) {
        handler->task_ = _downloader->createCoTask(handler);
        return handler;
    }
    // Runs on the calling thread before this method returns. The handle is released on return, so
    // the callback must not keep a reference to it.
    if (onTaskError)
        onTaskError(*handler, -1, 0, ResultMessage::fail("URL or storage path is empty."));
    return nullptr;
}

void DownloadEntryHandler::reportProgress(const DownloadHandler &handler, int64_t bytesReceived,
                                          int64_t totalBytesReceived, int64_t totalBytesExpected, double totalTime,
                                          double speed, double extraValue)
{
    // An expected size of 0 would divide by zero. Otherwise 512 of 2048 bytes gives 25.
    const float percent = totalBytesExpected == 0
        ? 0.0f
        : static_cast<float>(static_cast<double>(totalBytesReceived) * 100.0 / static_cast<double>(totalBytesExpected));
    std::cout << "--task=" << static_cast<const void *>(&handler) << "--downloaing:" << percent << "%" << std::endl;

    handler.progress_ = percent;
    handler.totalTime_ = totalTime;
    handler.speed_ = speed;
    // The first speed above 10240 becomes the base and stays: after 8000, 20000 and 30000 it is
    // 20000.
    if (handler.baseSpeed_ == 0 && speed > 10240.0) {
        handler.hasBaseSpeed_ = true;
        handler.baseSpeed_ = static_cast<int>(speed);
    }
    // At speed 0 the previous estimate stays; 1500 bytes left at 500 per second gives 3 seconds.
    if (speed != 0)
        handler.remainingTime_ = static_cast<double>(totalBytesExpected - totalBytesReceived) / speed;
    // Called last, so a client reading the handle here sees this report's figures.
    if (onTaskProgress)
        onTaskProgress(handler, bytesReceived, totalBytesReceived, totalBytesExpected, totalTime, speed, extraValue);
}

void DownloadEntryHandler::reportOutcome(const DownloadHandler &handler, int errorCode, int errorCodeInternal,
                                         const ResultMessage &message, std::vector<unsigned char> &data)
{
    if (errorCode != 0) {
        if (onTaskError)
            onTaskError(handler, errorCode, errorCodeInternal, message);
    } else if (!handler.storagePath.empty()) {
        if (onFileTaskSuccess)
            onFileTaskSuccess(handler);
    } else if (onMemoryTaskSuccess) {
        onMemoryTaskSuccess(handler, data);
    }
}

}  // namespace network
