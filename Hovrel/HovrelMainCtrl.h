#pragma once
// Carries an update from the rule to a running installer: works out the package's local name, reuses an
// intact package left by an earlier run or downloads it (resumable), checks it against the rule's digest,
// unpacks the installer from a 7z package or takes the package itself, and starts it elevated.
//
// What the rule and the archive name becomes a path only when it is a plain file name, and only http and
// https URLs are fetched; the download folder is the user's own (see GetTempPath). The finish callback
// comes once an installer was started, after a download or a reuse alike; a refused or failed package
// starts nothing and reports nothing.
//
// Threads: the caller's (construction, CreateUpdater), the worker (URL choice, reuse, start of the
// download) and the downloader's timer thread (progress, completion). The progress callback, the handling
// of a downloaded package and the finish callback run on the timer thread under the controller's lock:
// they must not call back into the controller. Releasing the controller stops its downloads, joins its
// worker and waits for a callback in progress; no callback follows.

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "Rule/RuleBase.h"

namespace network {
class DownloadEntryHandler;
class DownloadHandler;
class ResultMessage;
}  // namespace network

using ProgressCallBack = unsigned long (*)(double total, double received);
using FinishCallBack = void (*)();

class CHovrelMainCtrl {
public:
    // The rule must outlive the controller (the subject keeps it alive through the shared pointer).
    explicit CHovrelMainCtrl(std::shared_ptr<const CRuleBase> rule);
    ~CHovrelMainCtrl();
    CHovrelMainCtrl(const CHovrelMainCtrl &) = delete;
    CHovrelMainCtrl &operator=(const CHovrelMainCtrl &) = delete;

    // Stores the progress callback, finds the download folder and starts the worker (once).
    void CreateUpdater(ProgressCallBack progress, int reserved);
    // The user's download folder ($XDG_CACHE_HOME, else ~/.cache, then Marvane/tmp_up_download), created
    // with mode 0700; empty when it cannot be made or is a symbolic link or not the user's.
    static std::wstring GetTempPath();
    // The folder, "/", FileName, "_", FileHash, ".dat".
    std::wstring GetDownloadFileName(const UPFILEINFO *info) const;
    // Stops every download in flight.
    void Stop();
    // The worker has ended and no download is in flight (a failed download stays in flight).
    bool IsIdle();

    // Checks the package and starts its installer; true when an installer was started.
    bool onCompleteTask(const std::wstring &packagePath);
    // Writes the unpacked installer into the download folder and starts it; true when it was started.
    bool CreateZipFileExe(const std::wstring &itemName, const unsigned char *data, uint64_t length,
                          const std::wstring &runParam);

    // A plain file name: not empty, no "/", not "." or "..".
    static bool IsPlainFileName(const std::wstring &name);
    // 32 hexadecimal digits.
    static bool IsDigestText(const std::wstring &text);
    // An http or https URL.
    static bool IsDownloadUrl(const std::wstring &url);

private:
    void _threadProc();
    void onTaskProgress(const network::DownloadHandler &task, int64_t bytesReceived, int64_t totalBytesReceived,
                        int64_t totalBytesExpected, double totalTime, double speed, double extraValue);
    void onFileTaskSuccess(const network::DownloadHandler &task);
    void onTaskError(const network::DownloadHandler &task, int errorCode, int errorCodeInternal,
                     const network::ResultMessage &message);
    bool packageMatchesRule(const std::wstring &packagePath) const;
    bool startInstaller(const std::wstring &path, const std::wstring &runParam);

    std::shared_ptr<const CRuleBase> rule_;
    std::unique_ptr<network::DownloadEntryHandler> downloader_;
    std::mutex lock_;
    std::map<uint64_t, std::shared_ptr<network::DownloadHandler>> tasks_;
    std::wstring downloadFolder_;
    std::thread worker_;
    ProgressCallBack progress_ = nullptr;
    bool stopping_ = false;  // under lock_: the controller is being released
    std::atomic<bool> workerDone_{false};
};

bool PathFileExists(const std::wstring &path);
bool DeleteFile(const std::wstring &path);
