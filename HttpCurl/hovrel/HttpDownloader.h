#pragma once
// Resumable file downloads: the options, the caller's handle of one download, the downloader interface
// and the facade (DownloadEntryHandler) through which a client starts downloads and gets its callbacks.
// Partial data waits in "<target>.tmp" until the transfer is complete, so a later download resumes it.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "ResultMessage.h"

namespace network {

struct DownloaderOptions {
    int maxRunningTasks = 6;         // no further task starts while this many run; 0 means no limit
    int connectTimeoutSeconds = 45;  // 0 keeps libcurl's default
    int maxRecvSpeed = -1;           // bytes per second for every body transfer; -1 means no cap
    std::string tempSuffix = ".tmp";
    std::string caFile;              // a CA bundle that replaces the system's store; empty for the system store

    // The process-wide defaults.
    static const DownloaderOptions &options();
};

// Error codes of a download outcome (0 is success).
enum DownloadError {
    kDownloadNoDirectory = -1,  // the target path has no folder part
    kDownloadFileError = -2,    // a folder or file could not be made, removed or renamed
    kDownloadTransferError = -3,  // the transfer failed (libcurl's code is the internal code)
    kDownloadStopped = -4,      // stopped before it completed: no file was produced
    kDownloadTargetBusy = -5,   // another task is downloading into the same target: nothing was done
};

class IDownloadTask {
public:
    virtual ~IDownloadTask() = default;
    virtual bool Pause() = 0;
    virtual bool Resume() = 0;
    virtual bool Stop() = 0;
    virtual int GetState() const = 0;
    virtual void setSpeedLimit(int bytesPerSecond) = 0;
};

// The caller's handle of one download. The statistics are written by the facade on the timer thread.
class DownloadHandler {
public:
    DownloadHandler() = default;
    virtual ~DownloadHandler();
    DownloadHandler(const DownloadHandler &) = delete;
    DownloadHandler &operator=(const DownloadHandler &) = delete;

    // Pause, resume and stop steer the downloader through its most recently started task.
    bool Pause();
    bool Resume();
    bool Stop();
    int GetState() const;
    void setSpeedByte(int bytesPerSecond);
    void setUploadSpeedByte(int bytesPerSecond);
    // 0 until a base speed was recorded; then |base - current| in bytes per second, or 60 when below 1.
    int getAccelerateSpeed() const;

    std::string url;
    std::string storagePath;  // UTF-8
    // Statistics: written by the facade through the const handle its reports carry, read by anyone.
    mutable std::atomic<float> progress_{0};
    mutable std::atomic<double> totalTime_{0};
    mutable std::atomic<double> speed_{0};
    mutable std::atomic<double> remainingTime_{0};
    IDownloadTask *task_ = nullptr;  // owned
    mutable std::atomic<int> baseSpeed_{0};
    mutable std::atomic<bool> hasBaseSpeed_{false};
};

class IDownloaderImpl {
public:
    using ProgressCallback = std::function<void(const DownloadHandler &, int64_t bytesReceived,
                                                int64_t totalBytesReceived, int64_t totalBytesExpected,
                                                double totalTime, double speed, double extraValue,
                                                std::function<int64_t(void *, int64_t)> &transferDataToBuffer)>;
    using OutcomeCallback = std::function<void(const DownloadHandler &, int errorCode, int errorCodeInternal,
                                               const ResultMessage &, std::vector<unsigned char> &data)>;

    virtual ~IDownloaderImpl() = default;
    virtual IDownloadTask *createCoTask(std::shared_ptr<DownloadHandler> &handler) = 0;

    ProgressCallback onTaskProgress;
    OutcomeCallback onTaskOutcome;
};

// Starts libcurl for the downloads; every call needs one ShutdownCurlEngine (libcurl counts them).
bool InitializeCurlEngine();
void ShutdownCurlEngine();

class DownloadEntryHandler {
public:
    DownloadEntryHandler();
    explicit DownloadEntryHandler(const DownloaderOptions &options);
    ~DownloadEntryHandler();
    DownloadEntryHandler(const DownloadEntryHandler &) = delete;
    DownloadEntryHandler &operator=(const DownloadEntryHandler &) = delete;

    // Starts downloading url into storagePath in the background; an empty url or path is reported through
    // onTaskError and answers an empty pointer.
    std::shared_ptr<DownloadHandler> createDownloadFileTask(const std::string &url,
                                                            const std::filesystem::path &storagePath);

    // Process-wide start (libcurl and the timer thread) before the first download, and its counterpart.
    static void Initialize();
    static void destory();

    // All four run on the timer thread, at most once a second per download.
    std::function<void(const DownloadHandler &, std::vector<unsigned char> &)> onMemoryTaskSuccess;
    std::function<void(const DownloadHandler &)> onFileTaskSuccess;
    std::function<void(const DownloadHandler &, int64_t bytesReceived, int64_t totalBytesReceived,
                       int64_t totalBytesExpected, double totalTime, double speed, double extraValue)>
        onTaskProgress;
    std::function<void(const DownloadHandler &, int errorCode, int errorCodeInternal, const ResultMessage &)>
        onTaskError;

private:
    void reportProgress(const DownloadHandler &handler, int64_t bytesReceived, int64_t totalBytesReceived,
                        int64_t totalBytesExpected, double totalTime, double speed, double extraValue);
    void reportOutcome(const DownloadHandler &handler, int errorCode, int errorCodeInternal,
                       const ResultMessage &message, std::vector<unsigned char> &data);

    std::unique_ptr<IDownloaderImpl> _downloader;
};

}  // namespace network
