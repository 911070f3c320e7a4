#pragma once
// The resumable downloader over libcurl's multi interface. One worker thread per downloader drives every
// transfer; each task first asks for the resource's length (a header-only request), then fetches the body
// from the temporary file's length onward unless the file is already complete. Outcomes and progress are
// reported once a second from the process's timer thread.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Event.h"
#include "HttpDownloader.h"

namespace network {

// Wakes a worker that waits while its downloader is paused.
struct WakeSignal {
    std::mutex mutex;
    std::condition_variable cond;
    void notify()
    {
        std::lock_guard<std::mutex> lock(mutex);
        cond.notify_all();
    }
};

// The pause and stop requests of one task, shared with the downloader that obeys them.
struct TaskControl {
    std::atomic<bool> paused_{false};
    std::atomic<bool> stopRequested_{false};
    Event stopEvent_{false};
    std::shared_ptr<WakeSignal> wake_;  // the downloader's, once the task is queued
};

class DownloadTaskCURL : public IDownloadTask {
public:
    DownloadTaskCURL();
    ~DownloadTaskCURL() override;

    bool Pause() override;
    bool Resume() override;
    bool Stop() override;
    int GetState() const override { return state_; }
    void setSpeedLimit(int bytesPerSecond) override;

    // Set-up for a target path (empty: a download into memory). False when the temporary file's folder is
    // missing or cannot be made, or when another task is downloading into the same target; errorCode_ then
    // says why.
    bool init(const std::string &storagePath, const std::string &suffix);
    void setErrorProc(int errorCode, int errorCodeInternal, const char *text);
    size_t writeDataProc(unsigned char *data, size_t size, size_t count);

private:
    friend class DownloaderCURL;

    void restartFromZero();
    bool claimTempPath();
    void removeFromPathSet();

    std::shared_ptr<TaskControl> control_ = std::make_shared<TaskControl>();
    void *curlHandle_ = nullptr;  // the transfer phase's easy handle; used on the worker thread only
    int serialId_;
    std::atomic<int> state_{0};
    std::mutex mutex_;  // guards everything below
    bool resumable_ = false;
    bool headerFetched_ = false;
    bool interrupted_ = false;    // cut short by a stop before it completed
    int64_t resumeFrom_ = 0;      // the offset the body phase asked for
    int64_t totalBytesExpected_ = -1;
    std::string header_;
    int64_t bytesReceived_ = 0;
    int64_t totalBytesReceived_ = 0;
    double totalTime_ = 0;
    double speed_ = 0;
    double extraValue_ = 0;
    int errorCode_ = 0;
    int errorCodeInternal_ = 0;
    ResultMessage message_;
    std::string storagePath_;
    std::string tempFilePath_;
    std::string tempPathKey_;  // tempFilePath_ as entered among the claimed paths; empty when this task holds none
    std::vector<unsigned char> buffer_;
    FILE *file_ = nullptr;
    std::atomic<int> pendingSpeedLimit_{0};  // > 0: to be applied by the worker

    static std::atomic<int> _sSerialId;
};

class DownloaderCURL : public IDownloaderImpl {
public:
    explicit DownloaderCURL(const DownloaderOptions &options);
    ~DownloaderCURL() override;

    IDownloadTask *createCoTask(std::shared_ptr<DownloadHandler> &handler) override;
    // The report step, run once a second by the timer thread.
    void _onSchedule();

    using TaskPair = std::pair<std::shared_ptr<const DownloadHandler>, DownloadTaskCURL *>;

private:
    class Impl;
    void reportProgress(const TaskPair &pair);
    void finishTask(const TaskPair &pair);

    std::shared_ptr<Impl> _impl;  // shared with the worker thread, which may outlive this object
    DownloadTaskCURL *_reportingTask = nullptr;
    std::function<int64_t(void *, int64_t)> _copyToBuffer;
    std::mutex _scheduleMutex;  // guards _timerId
    int _timerId = 0;           // the report step's timer, registered with the first task; 0 before
};

}  // namespace network
