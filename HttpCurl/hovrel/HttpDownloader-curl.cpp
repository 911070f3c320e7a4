#include "HttpDownloader-curl.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <unordered_map>

#include "CurlLibrary.h"

#include "TimerScheduler.h"
#include "file_util.h"

namespace network {

namespace {

const char kStoppedText[] = "Download stopped.";

// Every option of a transfer phase; results are not checked (a refused option shows in the transfer).
template <typename Value>
void setOption(CURL *curl, CURLoption option, Value value)
{
    curlLibrary().easy_setopt(curl, option, value);
}

// The temporary files being written, one task each, from set-up until the task's outcome is reported.
struct ClaimedPaths {
    std::mutex mutex;
    std::set<std::string> paths;
};

// Never destroyed: a downloader released mid-download leaves its worker to end on its own, and that worker
// may end its task (and give its path back) while the process's static objects are destroyed at exit.
ClaimedPaths &claimedPaths()
{
    static auto *claimed = new ClaimedPaths;
    return *claimed;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------------
// One download task

std::atomic<int> DownloadTaskCURL::_sSerialId{0};

DownloadTaskCURL::DownloadTaskCURL() : serialId_(_sSerialId++) {}

DownloadTaskCURL::~DownloadTaskCURL()
{
    removeFromPathSet();
    if (file_ != nullptr)
        std::fclose(file_);
}

// One task at a time writes a temporary file: two would append their bytes to each other's. The file is
// known by its absolute, normalised path, so that "dir//a.bin" and "dir/./a.bin" are one file.
bool DownloadTaskCURL::claimTempPath()
{
    std::error_code error;
    std::filesystem::path key = std::filesystem::weakly_canonical(tempFilePath_, error);
    if (error)
        key = std::filesystem::absolute(tempFilePath_, error).lexically_normal();
    ClaimedPaths &claimed = claimedPaths();
    std::lock_guard<std::mutex> lock(claimed.mutex);
    if (!claimed.paths.insert(key.string()).second)
        return false;
    tempPathKey_ = key.string();
    return true;
}

void DownloadTaskCURL::removeFromPathSet()
{
    if (tempPathKey_.empty())
        return;
    ClaimedPaths &claimed = claimedPaths();
    std::lock_guard<std::mutex> lock(claimed.mutex);
    claimed.paths.erase(tempPathKey_);
    tempPathKey_.clear();
}

bool DownloadTaskCURL::Pause()
{
    state_ = 6;
    control_->paused_ = true;
    if (control_->wake_)
        control_->wake_->notify();
    return true;
}

bool DownloadTaskCURL::Resume()
{
    state_ = 5;
    control_->paused_ = false;
    if (control_->wake_)
        control_->wake_->notify();
    return true;
}

bool DownloadTaskCURL::Stop()
{
    state_ = 7;
    control_->stopRequested_ = true;
    control_->stopEvent_.set();
    if (control_->wake_)
        control_->wake_->notify();
    return true;
}

void DownloadTaskCURL::setSpeedLimit(int bytesPerSecond)
{
    // The easy handle belongs to the worker thread: it applies the limit at its next pass.
    std::lock_guard<std::mutex> lock(mutex_);
    if (curlHandle_ != nullptr && state_ == 5)
        pendingSpeedLimit_ = bytesPerSecond;
}

bool DownloadTaskCURL::init(const std::string &storagePath, const std::string &suffix)
{
    std::lock_guard<std::mutex> lock(mutex_);
    resumable_ = false;
    totalBytesReceived_ = 0;
    if (storagePath.empty()) {
        buffer_.reserve(16384);  // a download into memory
        return true;
    }
    state_ = 1;
    storagePath_ = storagePath;
    tempFilePath_ = storagePath + suffix;

    if (!claimTempPath()) {
        // Another task is downloading into this target: this one leaves its file alone and is reported.
        errorCode_ = kDownloadTargetBusy;
        message_ = ResultMessage::fail("Already downloading into: " + storagePath_);
        state_ = 3;
        return false;
    }
    if (FileUtil::IsExist(tempFilePath_)) {
        totalBytesReceived_ = FileUtil::GetFileSize(tempFilePath_);
        if (totalBytesReceived_ <= 0) {
            FileUtil::RemoveFile(tempFilePath_);
            totalBytesReceived_ = 0;
        } else {
            resumable_ = true;
        }
    }

    bool result = true;
    const size_t separator = tempFilePath_.find_last_of("/\\");
    if (separator == std::string::npos) {
        errorCode_ = kDownloadNoDirectory;
        message_ = ResultMessage::fail("Can't find dirname in storagePath.");
        result = false;
    } else {
        const std::string dir = tempFilePath_.substr(0, separator + 1);
        if (FileUtil::isDirectoryExist(dir) || FileUtil::CreateDirectories(dir)) {
            file_ = FileUtil::Open(tempFilePath_, "ab");
            if (file_ == nullptr) {
                errorCode_ = kDownloadFileError;
                message_ = ResultMessage::fail("Can't open file:" + tempFilePath_);
            }
        } else {
            errorCode_ = kDownloadFileError;
            message_ = ResultMessage::fail("Can't create dir:" + dir);
            result = false;
        }
    }
    state_ = 3;
    return result;
}

void DownloadTaskCURL::setErrorProc(int errorCode, int errorCodeInternal, const char *text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    errorCode_ = errorCode;
    errorCodeInternal_ = errorCodeInternal;
    message_ = ResultMessage::fail(text != nullptr ? text : "");
    state_ = 2;
}

// Called with mutex_ held: the temporary file's data is not a prefix of what comes now.
void DownloadTaskCURL::restartFromZero()
{
    if (file_ != nullptr) {
        std::fflush(file_);
        if (ftruncate(fileno(file_), 0) != 0)
            std::fprintf(stderr, "Can't truncate file:%s\n", tempFilePath_.c_str());
    }
    totalBytesReceived_ = 0;
    resumable_ = false;
    resumeFrom_ = 0;
}

size_t DownloadTaskCURL::writeDataProc(unsigned char *data, size_t size, size_t count)
{
    std::lock_guard<std::mutex> lock(mutex_);
    size_t written;
    if (file_ != nullptr) {
        written = std::fwrite(data, size, count, file_) * size;
    } else {
        buffer_.insert(buffer_.end(), data, data + size * count);
        written = size * count;
    }
    if (written != 0) {
        bytesReceived_ += static_cast<int64_t>(written);
        totalBytesReceived_ += static_cast<int64_t>(written);
    }
    return written;
}

// ---------------------------------------------------------------------------------------------------------
// The worker's state, shared between the downloader and its worker thread

class DownloaderCURL::Impl : public std::enable_shared_from_this<DownloaderCURL::Impl> {
public:
    explicit Impl(const DownloaderOptions &options) : _opt(options) {}

    void addTask(const TaskPair &pair);
    void run();
    void setControl(const std::shared_ptr<TaskControl> &control);
    void getProcessTasks(std::vector<TaskPair> &tasks);
    void getFinishedTasks(std::vector<TaskPair> &tasks);
    // The downloader is going away: the worker ends at its next pass without reporting.
    void shutdown();

    const std::string &tempSuffix() const { return _opt.tempSuffix; }

private:
    using Transfers = std::unordered_map<CURL *, TaskPair>;

    void _threadProc();
    std::shared_ptr<TaskControl> waitWhilePaused();
    bool isShutdown();
    void driveTransfers(CURLM *multi, Transfers &transfers);
    void collectFinished(CURLM *multi, Transfers &transfers);
    bool restartWithoutRange(CURLM *multi, CURL *easy, const TaskPair &pair);
    void takeWaitingTasks(CURLM *multi, Transfers &transfers);
    void updateStatistics(Transfers &transfers);
    void interruptAll(CURLM *multi, Transfers &transfers, const std::shared_ptr<TaskControl> &stopped);
    void finishTransfer(CURLM *multi, Transfers &transfers, CURL *easy);
    bool leaveIfIdle(const Transfers &transfers);
    void moveToDone(const TaskPair &pair);

    void _initCurlHandleProc(CURL *handle, const TaskPair &pair, bool forContent);
    bool _getHeaderInfoProc(CURL *handle, const TaskPair &pair);
    static size_t _outputDataCallbackProc(void *data, size_t size, size_t count, void *task);
    static size_t _outputHeaderCallbackProc(void *data, size_t size, size_t count, void *task);

    const DownloaderOptions _opt;  // a copy: the worker may outlive the caller's options
    std::thread _thread;
    std::deque<TaskPair> _waitingTasks;
    std::set<TaskPair> _runningTasks;
    std::deque<TaskPair> _doneTasks;
    std::mutex _workerMutex, _waitingMutex, _runningMutex, _doneMutex;
    std::shared_ptr<WakeSignal> _wake = std::make_shared<WakeSignal>();
    std::shared_ptr<TaskControl> _control;  // the most recent task's; guarded by _wake->mutex
    bool _shutdown = false;                 // guarded by _wake->mutex
};

void DownloaderCURL::Impl::addTask(const TaskPair &pair)
{
    bool failed;
    {
        std::lock_guard<std::mutex> lock(pair.second->mutex_);
        failed = pair.second->errorCode_ != 0;
    }
    if (failed) {
        moveToDone(pair);
        return;
    }
    std::lock_guard<std::mutex> lock(_waitingMutex);
    _waitingTasks.push_back(pair);
}

void DownloaderCURL::Impl::moveToDone(const TaskPair &pair)
{
    std::lock_guard<std::mutex> lock(_doneMutex);
    _doneTasks.push_back(pair);
}

void DownloaderCURL::Impl::run()
{
    std::lock_guard<std::mutex> lock(_workerMutex);
    if (!_thread.joinable())
        _thread = std::thread([self = shared_from_this()] { self->_threadProc(); });
}

void DownloaderCURL::Impl::setControl(const std::shared_ptr<TaskControl> &control)
{
    control->wake_ = _wake;
    std::lock_guard<std::mutex> lock(_wake->mutex);
    _control = control;
    _wake->cond.notify_all();
}

void DownloaderCURL::Impl::getProcessTasks(std::vector<TaskPair> &tasks)
{
    std::lock_guard<std::mutex> lock(_runningMutex);
    tasks.assign(_runningTasks.begin(), _runningTasks.end());
}

void DownloaderCURL::Impl::getFinishedTasks(std::vector<TaskPair> &tasks)
{
    std::lock_guard<std::mutex> lock(_doneMutex);
    tasks.assign(_doneTasks.begin(), _doneTasks.end());
    _doneTasks.clear();
}

void DownloaderCURL::Impl::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(_workerMutex);
        if (_thread.joinable())
            _thread.detach();
    }
    std::lock_guard<std::mutex> lock(_wake->mutex);
    _shutdown = true;
    _wake->cond.notify_all();
}

bool DownloaderCURL::Impl::isShutdown()
{
    std::lock_guard<std::mutex> lock(_wake->mutex);
    return _shutdown;
}

// While the most recent task is paused, the worker sleeps until it is resumed or stopped, a newer task
// arrives or the downloader goes away. Answers the control to obey in this pass.
std::shared_ptr<TaskControl> DownloaderCURL::Impl::waitWhilePaused()
{
    std::unique_lock<std::mutex> lock(_wake->mutex);
    _wake->cond.wait(lock, [this] {
        return _shutdown || !_control || !_control->paused_ || _control->stopRequested_;
    });
    return _control;
}

void DownloaderCURL::Impl::_threadProc()
{
    CURLM *multi = curlLibrary().multi_init();
    Transfers transfers;
    for (;;) {
        std::shared_ptr<TaskControl> control = waitWhilePaused();
        if (isShutdown())
            break;
        if (control && control->stopRequested_) {
            interruptAll(multi, transfers, control);
        } else {
            driveTransfers(multi, transfers);
            takeWaitingTasks(multi, transfers);
        }
        if (leaveIfIdle(transfers))
            break;
    }
    for (auto &entry : transfers) {
        curlLibrary().multi_remove_handle(multi, entry.first);
        curlLibrary().easy_cleanup(entry.first);
    }
    curlLibrary().multi_cleanup(multi);
}

bool DownloaderCURL::Impl::leaveIfIdle(const Transfers &transfers)
{
    if (!transfers.empty())
        return false;
    std::lock_guard<std::mutex> workerLock(_workerMutex);
    {
        std::lock_guard<std::mutex> lock(_waitingMutex);
        if (!_waitingTasks.empty())
            return false;
    }
    {
        std::lock_guard<std::mutex> lock(_wake->mutex);
        if (_control && _control->paused_ && !_control->stopRequested_ && !_shutdown)
            return false;  // stay for the resume
    }
    // Deciding under _workerMutex: a task queued from now on finds no worker and starts a new one.
    if (_thread.joinable() && _thread.get_id() == std::this_thread::get_id())
        _thread.detach();
    return true;
}

void DownloaderCURL::Impl::driveTransfers(CURLM *multi, Transfers &transfers)
{
    if (transfers.empty())
        return;
    long timeout = -1;
    curlLibrary().multi_timeout(multi, &timeout);
    // Short waits keep pause and stop requests prompt; sockets with data end the wait at once.
    const int waitMs = static_cast<int>(timeout < 0 ? 100 : std::min<long>(timeout, 100));
    curlLibrary().multi_poll(multi, nullptr, 0, waitMs, nullptr);

    int running = 0;
    CURLMcode code;
    do {
        code = curlLibrary().multi_perform(multi, &running);
    } while (code == CURLM_CALL_MULTI_PERFORM);
    if (code != CURLM_OK) {
        // The multi handle cannot go on: every transfer it drove ends as failed, and is reported.
        std::vector<CURL *> handles;
        for (auto &entry : transfers)
            handles.push_back(entry.first);
        for (CURL *easy : handles) {
            transfers[easy].second->setErrorProc(kDownloadTransferError, code, curlLibrary().multi_strerror(code));
            finishTransfer(multi, transfers, easy);
        }
        return;
    }
    collectFinished(multi, transfers);
    updateStatistics(transfers);
}

void DownloaderCURL::Impl::collectFinished(CURLM *multi, Transfers &transfers)
{
    int left = 0;
    while (CURLMsg *message = curlLibrary().multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        CURL *easy = message->easy_handle;
        const CURLcode result = message->data.result;
        auto found = transfers.find(easy);
        if (found == transfers.end())
            continue;
        const TaskPair pair = found->second;
        DownloadTaskCURL *task = pair.second;
        curlLibrary().multi_remove_handle(multi, easy);
        if (result == CURLE_RANGE_ERROR && restartWithoutRange(multi, easy, pair)) {
            continue;
        } else if (result != CURLE_OK) {
            task->setErrorProc(kDownloadTransferError, result, curlLibrary().easy_strerror(result));
        } else {
            bool headerFetched;
            {
                std::lock_guard<std::mutex> lock(task->mutex_);
                headerFetched = task->headerFetched_;
            }
            if (!headerFetched && _getHeaderInfoProc(easy, pair)) {
                bool needsBody;
                {
                    std::lock_guard<std::mutex> lock(task->mutex_);
                    needsBody = task->totalBytesReceived_ == 0
                        || task->totalBytesReceived_ != task->totalBytesExpected_;
                }
                if (needsBody) {
                    curlLibrary().easy_reset(easy);
                    _initCurlHandleProc(easy, pair, true);
                    const CURLMcode added = curlLibrary().multi_add_handle(multi, easy);
                    if (added == CURLM_OK)
                        continue;  // the body phase goes on with the same handle
                    task->setErrorProc(kDownloadTransferError, added, curlLibrary().multi_strerror(added));
                }
            }
        }
        finishTransfer(multi, transfers, easy);
    }
}

// The server answered a resumed request with the whole resource (libcurl refuses that as a range error):
// the temporary file's data is dropped and the body is fetched again from its start.
bool DownloaderCURL::Impl::restartWithoutRange(CURLM *multi, CURL *easy, const TaskPair &pair)
{
    {
        std::lock_guard<std::mutex> lock(pair.second->mutex_);
        if (pair.second->resumeFrom_ <= 0)
            return false;
        pair.second->restartFromZero();
    }
    curlLibrary().easy_reset(easy);
    _initCurlHandleProc(easy, pair, true);
    return curlLibrary().multi_add_handle(multi, easy) == CURLM_OK;
}

// Ends the transfer of an easy handle that is no longer (or never was) driven and queues its report.
void DownloaderCURL::Impl::finishTransfer(CURLM *multi, Transfers &transfers, CURL *easy)
{
    const TaskPair pair = transfers[easy];
    curlLibrary().multi_remove_handle(multi, easy);
    curlLibrary().easy_cleanup(easy);
    transfers.erase(easy);
    {
        std::lock_guard<std::mutex> lock(pair.second->mutex_);
        pair.second->curlHandle_ = nullptr;
    }
    {
        std::lock_guard<std::mutex> lock(_runningMutex);
        _runningTasks.erase(pair);
    }
    moveToDone(pair);
}

void DownloaderCURL::Impl::takeWaitingTasks(CURLM *multi, Transfers &transfers)
{
    const size_t limit = _opt.maxRunningTasks > 0 ? static_cast<size_t>(_opt.maxRunningTasks) : 0;
    while (limit == 0 || transfers.size() < limit) {
        TaskPair pair;
        {
            std::lock_guard<std::mutex> lock(_waitingMutex);
            if (_waitingTasks.empty())
                return;
            pair = _waitingTasks.front();
            _waitingTasks.pop_front();
        }
        DownloadTaskCURL *task = pair.second;
        {
            std::lock_guard<std::mutex> lock(task->mutex_);
            task->headerFetched_ = false;
            task->bytesReceived_ = 0;
            task->totalBytesExpected_ = 0;
            task->errorCode_ = 0;
            task->errorCodeInternal_ = 0;
            task->header_.clear();
            task->header_.reserve(384);
        }
        CURL *easy = curlLibrary().easy_init();
        if (easy == nullptr) {
            task->setErrorProc(kDownloadTransferError, 0, "Alloc curl handle failed.");
            moveToDone(pair);
            continue;
        }
        _initCurlHandleProc(easy, pair, false);
        const CURLMcode added = curlLibrary().multi_add_handle(multi, easy);
        if (added != CURLM_OK) {
            task->setErrorProc(kDownloadTransferError, added, curlLibrary().multi_strerror(added));
            curlLibrary().easy_cleanup(easy);
            moveToDone(pair);
            continue;
        }
        transfers[easy] = pair;
        std::lock_guard<std::mutex> lock(_runningMutex);
        _runningTasks.insert(pair);
    }
}

// Time, speed and speed-limit changes are read and applied here, on the thread that owns the handles.
void DownloaderCURL::Impl::updateStatistics(Transfers &transfers)
{
    for (auto &entry : transfers) {
        DownloadTaskCURL *task = entry.second.second;
        curl_off_t totalTime = 0;
        curl_off_t speed = 0;
        curlLibrary().easy_getinfo(entry.first, CURLINFO_TOTAL_TIME_T, &totalTime);
        curlLibrary().easy_getinfo(entry.first, CURLINFO_SPEED_DOWNLOAD_T, &speed);
        const int limit = task->pendingSpeedLimit_.exchange(0);
        if (limit > 0)
            setOption(entry.first, CURLOPT_MAX_RECV_SPEED_LARGE, static_cast<curl_off_t>(limit));
        std::lock_guard<std::mutex> lock(task->mutex_);
        task->totalTime_ = static_cast<double>(totalTime) / 1e6;
        task->speed_ = static_cast<double>(speed);
    }
}

// A stop ends every transfer that has not completed, and every task still waiting, as stopped. A task
// queued after the stop (the newest, not itself stopped) is kept for the next pass.
void DownloaderCURL::Impl::interruptAll(CURLM *multi, Transfers &transfers,
                                        const std::shared_ptr<TaskControl> &stopped)
{
    std::vector<CURL *> handles;
    for (auto &entry : transfers)
        handles.push_back(entry.first);
    for (CURL *easy : handles) {
        {
            DownloadTaskCURL *task = transfers[easy].second;
            std::lock_guard<std::mutex> lock(task->mutex_);
            task->interrupted_ = true;
        }
        finishTransfer(multi, transfers, easy);
    }
    std::shared_ptr<TaskControl> newest;
    {
        std::lock_guard<std::mutex> lock(_wake->mutex);
        newest = _control;
    }
    std::deque<TaskPair> keep;
    std::deque<TaskPair> waiting;
    {
        std::lock_guard<std::mutex> lock(_waitingMutex);
        waiting.swap(_waitingTasks);
    }
    for (const TaskPair &pair : waiting) {
        if (newest != stopped && pair.second->control_ == newest) {
            keep.push_back(pair);
            continue;
        }
        {
            std::lock_guard<std::mutex> lock(pair.second->mutex_);
            pair.second->interrupted_ = true;
        }
        moveToDone(pair);
    }
    std::lock_guard<std::mutex> lock(_waitingMutex);
    _waitingTasks.insert(_waitingTasks.begin(), keep.begin(), keep.end());
}

void DownloaderCURL::Impl::_initCurlHandleProc(CURL *handle, const TaskPair &pair, bool forContent)
{
    DownloadTaskCURL *task = pair.second;
    std::lock_guard<std::mutex> lock(task->mutex_);
    task->curlHandle_ = handle;
    setOption(handle, CURLOPT_URL, pair.first->url.c_str());
    if (forContent) {
        setOption(handle, CURLOPT_WRITEFUNCTION, _outputDataCallbackProc);
        if (_opt.maxRecvSpeed > 0)
            setOption(handle, CURLOPT_MAX_RECV_SPEED_LARGE, static_cast<curl_off_t>(_opt.maxRecvSpeed));
    } else {
        setOption(handle, CURLOPT_WRITEFUNCTION, _outputHeaderCallbackProc);
    }
    setOption(handle, CURLOPT_WRITEDATA, static_cast<void *>(task));
    setOption(handle, CURLOPT_NOPROGRESS, 1L);
    setOption(handle, CURLOPT_FAILONERROR, 1L);
    setOption(handle, CURLOPT_NOSIGNAL, 1L);
    if (forContent) {
        task->resumeFrom_ = 0;
        if (task->resumable_ && task->totalBytesReceived_ > 0) {
            task->resumeFrom_ = task->totalBytesReceived_;
            setOption(handle, CURLOPT_RESUME_FROM_LARGE, static_cast<curl_off_t>(task->resumeFrom_));
        }
    } else {
        setOption(handle, CURLOPT_HEADER, 1L);
        setOption(handle, CURLOPT_NOBODY, 1L);
    }
    if (_opt.connectTimeoutSeconds != 0)
        setOption(handle, CURLOPT_CONNECTTIMEOUT, static_cast<long>(_opt.connectTimeoutSeconds));
    setOption(handle, CURLOPT_LOW_SPEED_LIMIT, 1L);
    setOption(handle, CURLOPT_LOW_SPEED_TIME, 10L);
    // These files are update packages that get started with raised rights: the peer is always verified.
    setOption(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    setOption(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!_opt.caFile.empty()) {
        setOption(handle, CURLOPT_CAINFO, _opt.caFile.c_str());
        setOption(handle, CURLOPT_CAPATH, static_cast<const char *>(nullptr));
    }
    setOption(handle, CURLOPT_FOLLOWLOCATION, 1L);
    setOption(handle, CURLOPT_MAXREDIRS, 5L);
}

bool DownloaderCURL::Impl::_getHeaderInfoProc(CURL *handle, const TaskPair &pair)
{
    DownloadTaskCURL *task = pair.second;
    long status = 0;
    CURLcode code = curlLibrary().easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    if (code != CURLE_OK) {
        task->setErrorProc(kDownloadTransferError, code, curlLibrary().easy_strerror(code));
        return false;
    }
    if (status != 200)
        task->setErrorProc(kDownloadTransferError, 0, "error");
    curl_off_t length = -1;
    code = curlLibrary().easy_getinfo(handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    if (code != CURLE_OK) {
        task->setErrorProc(kDownloadTransferError, code, curlLibrary().easy_strerror(code));
        return false;
    }
    std::lock_guard<std::mutex> lock(task->mutex_);
    task->totalBytesExpected_ = static_cast<int64_t>(length);
    task->headerFetched_ = true;
    // A temporary file longer than the resource is not a part of it: start over.
    if (length >= 0 && task->totalBytesReceived_ > length)
        task->restartFromZero();
    return true;
}

size_t DownloaderCURL::Impl::_outputDataCallbackProc(void *data, size_t size, size_t count, void *task)
{
    return static_cast<DownloadTaskCURL *>(task)->writeDataProc(static_cast<unsigned char *>(data), size, count);
}

size_t DownloaderCURL::Impl::_outputHeaderCallbackProc(void *data, size_t size, size_t count, void *task)
{
    auto *owner = static_cast<DownloadTaskCURL *>(task);
    std::lock_guard<std::mutex> lock(owner->mutex_);
    owner->header_.append(static_cast<const char *>(data), size * count);
    return size * count;
}

// ---------------------------------------------------------------------------------------------------------
// The downloader

DownloaderCURL::DownloaderCURL(const DownloaderOptions &options) : _impl(std::make_shared<Impl>(options))
{
    _copyToBuffer = [this](void *destination, int64_t capacity) -> int64_t {
        if (_reportingTask == nullptr)
            return 0;
        std::vector<unsigned char> &buffer = _reportingTask->buffer_;
        if (capacity < static_cast<int64_t>(buffer.size()))
            return 0;
        const int64_t copied = static_cast<int64_t>(buffer.size());
        std::copy(buffer.begin(), buffer.end(), static_cast<unsigned char *>(destination));
        buffer.clear();
        return copied;
    };
}

DownloaderCURL::~DownloaderCURL()
{
    int timer;
    {
        std::lock_guard<std::mutex> lock(_scheduleMutex);
        timer = _timerId;
        _timerId = 0;
    }
    if (timer != 0)
        TimerScheduler::removeTimer(timer);  // also waits for a report step under way: none runs after this
    _impl->shutdown();
}

IDownloadTask *DownloaderCURL::createCoTask(std::shared_ptr<DownloadHandler> &handler)
{
    auto *task = new (std::nothrow) DownloadTaskCURL;
    if (task == nullptr)
        return nullptr;
    task->init(handler->storagePath, _impl->tempSuffix());
    _impl->setControl(task->control_);
    std::lock_guard<std::mutex> lock(_scheduleMutex);
    _impl->addTask(TaskPair(handler, task));
    task->state_ = 5;
    _impl->run();
    // One report timer per downloader, from its first task to its destruction: removing it only in the
    // destructor (which waits for a step under way) guarantees that no step outlives the downloader.
    if (_timerId == 0)
        _timerId = TimerScheduler::addTimer(std::chrono::milliseconds(1000), [this] { _onSchedule(); });
    return task;
}

void DownloaderCURL::reportProgress(const TaskPair &pair)
{
    DownloadTaskCURL *task = pair.second;
    std::lock_guard<std::mutex> lock(task->mutex_);
    if (task->bytesReceived_ == 0)
        return;
    _reportingTask = task;
    if (onTaskProgress) {
        onTaskProgress(*pair.first, task->bytesReceived_, task->totalBytesReceived_, task->totalBytesExpected_,
                       task->totalTime_, task->speed_, task->extraValue_, _copyToBuffer);
    }
    _reportingTask = nullptr;
    task->bytesReceived_ = 0;
}

void DownloaderCURL::finishTask(const TaskPair &pair)
{
    DownloadTaskCURL *task = pair.second;
    int errorCode, errorCodeInternal;
    ResultMessage message;
    {
        std::lock_guard<std::mutex> lock(task->mutex_);
        if (task->file_ != nullptr) {
            std::fclose(task->file_);
            task->file_ = nullptr;
        }
        const bool stopped = task->control_->stopRequested_ || task->interrupted_;
        if (stopped) {
            // Stopped before completing: the partial file stays for a later resume; nothing was produced.
            if (task->errorCode_ == 0) {
                task->errorCode_ = kDownloadStopped;
                task->message_ = ResultMessage::fail(kStoppedText);
            }
        } else if (!task->storagePath_.empty() && task->errorCode_ == 0) {
            if (FileUtil::isFileExist(task->storagePath_) && !FileUtil::RemoveFile(task->storagePath_)) {
                task->errorCode_ = kDownloadFileError;
                task->message_ = ResultMessage::fail("Can't remove old file:" + task->storagePath_);
            } else if (!FileUtil::Rename(task->tempFilePath_, task->storagePath_)) {
                task->errorCode_ = kDownloadFileError;
                task->message_ = ResultMessage::fail("Can't renamefile from: " + task->tempFilePath_ + " to: "
                                                     + task->storagePath_);
            }
        }
        // Whatever the outcome, nothing writes the temporary file any more: a new task may take it up.
        task->removeFromPathSet();
        task->state_ = 8;
        errorCode = task->errorCode_;
        errorCodeInternal = task->errorCodeInternal_;
        message = task->message_;
    }
    if (onTaskOutcome)
        onTaskOutcome(*pair.first, errorCode, errorCodeInternal, message, task->buffer_);
}

void DownloaderCURL::_onSchedule()
{
    std::vector<TaskPair> running;
    _impl->getProcessTasks(running);
    for (const TaskPair &pair : running)
        reportProgress(pair);

    std::vector<TaskPair> finished;
    _impl->getFinishedTasks(finished);
    for (const TaskPair &pair : finished) {
        reportProgress(pair);
        finishTask(pair);
    }
}

}  // namespace network
