/*
 * Fetches the update package named by a rule, checks it and starts its installer. CreateUpdater
 * starts one worker, which either uses a package already on disk or hands a task to the downloader
 * and ends; the downloader's callbacks then carry the work on. Both routes meet in onCompleteTask,
 * which compares the hash and runs either the package itself or the first item unpacked from it.
 * lock_ guards tasks_ and stopping_, which the worker, the callbacks and the destructor share.
 */
#include "HovrelMainCtrl.h"

#include "HttpClient.h"
#include "HttpDownloader.h"
#include "StrC.h"
#include "UpdateSubject.h"
#include "utils/XUn7zip.h"
#include "utils/file_qt.h"
#include "utils/utils_qt.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <cwctype>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Bytes of a 7z package read into memory at most (its size is a 32-bit count in the rule anyway).
constexpr int64_t kMaxPackageBytes = int64_t(1) << 31;

uint64_t keyOf(const network::DownloadHandler &task)
{
    // The address identifies a task only while the task lives; the shared_ptr in tasks_ keeps it
    // alive, so no other task can get the same key meanwhile.
    return static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&task));
}

// The folder exists, is a real folder (no symbolic link) of this user, and only the user may enter it.
bool isOwnPrivateFolder(const QByteArray &path)
{
    struct stat info {};
    if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid())
        return false;
    // A folder of mode 0755, say, is tightened to 0700 rather than refused; it is refused only if
    // chmod fails.
    if ((info.st_mode & 0777) != 0700 && ::chmod(path.constData(), 0700) != 0)
        return false;
    return true;
}

}  // namespace

bool PathFileExists(const std::wstring &path)
{
    return QFileInfo::exists(QString::fromStdWString(path));
}

bool DeleteFile(const std::wstring &path)
{
    return QFile::remove(QString::fromStdWString(path));
}

CHovrelMainCtrl::CHovrelMainCtrl(std::shared_ptr<const CRuleBase> rule) : rule_(std::move(rule))
{
    network::DownloaderOptions options = network::DownloaderOptions::options();
    // Packages come from the same service as the rule: the same certificate authorities.
    options.caFile = network::HttpClient::getInstance()->getSSLVerification();
    downloader_ = std::make_unique<network::DownloadEntryHandler>(options);
    network::DownloadEntryHandler::Initialize();
}

CHovrelMainCtrl::~CHovrelMainCtrl()
{
    {
        std::lock_guard<std::mutex> guard(lock_);
        // Set under the lock, so the worker either sees it before creating a task or has already
        // entered the task where Stop() finds it.
        stopping_ = true;
    }
    // Called after the guard above is released, because Stop() takes the same non-recursive lock_.
    Stop();
    // The worker uses downloader_, so it must have ended before the facade is reset.
    if (worker_.joinable())
        worker_.join();
    // Ending the facade waits for a report in progress and drops the rest: no callback after this.
    downloader_.reset();
    {
        std::lock_guard<std::mutex> guard(lock_);
        tasks_.clear();
    }
    network::DownloadEntryHandler::destory();
}

void CHovrelMainCtrl::CreateUpdater(ProgressCallBack progress, int /*reserved*/)
{
    // A finished thread stays joinable until the destructor joins it, so each object runs one
    // update and later calls do nothing.
    if (worker_.joinable())
        return;
    progress_ = progress;
    // The worker reads this folder without lock_, so it must be set before the thread starts.
    downloadFolder_ = GetTempPath();
    worker_ = std::thread(&CHovrelMainCtrl::_threadProc, this);
}

std::wstring CHovrelMainCtrl::GetTempPath()
{
    QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative XDG_CACHE_HOME is ignored like an unset one; HOME=/home/u then gives
    // /home/u/.cache. Without HOME the result is empty, and the worker ends before downloading.
    if (cache.isEmpty() || !QDir::isAbsolutePath(cache)) {
        const QString home = qEnvironmentVariable("HOME");
        if (home.isEmpty())
            return {};
        cache = home + QStringLiteral("/.cache");
    }
    const QString folder = QDir::cleanPath(cache + QStringLiteral("/Marvane/tmp_up_download"));
    const QByteArray local = QFile::encodeName(folder);
    // mkdir makes one level per call, so the folders are made from the outside in. The results are
    // ignored because an existing folder also counts as a failure; the check afterwards decides.
    const QByteArray parent = QFile::encodeName(QFileInfo(folder).path());
    ::mkdir(QFile::encodeName(cache).constData(), 0700);
    ::mkdir(parent.constData(), 0700);
    ::mkdir(local.constData(), 0700);
    if (!isOwnPrivateFolder(local))
        return {};
    return folder.toStdWString();
}

std::wstring CHovrelMainCtrl::GetDownloadFileName(const UPFILEINFO *info) const
{
    // With the hash in the name, a rule with a new hash gets a new file: "pkg" and hash H give
    // "pkg_H.dat", an empty fileName gives "_H.dat".
    return downloadFolder_ + L"/" + info->fileName + L"_" + info->fileHash + L".dat";
}

void CHovrelMainCtrl::Stop()
{
    std::lock_guard<std::mutex> guard(lock_);
    for (auto &entry : tasks_)
        entry.second->Stop();
}

bool CHovrelMainCtrl::IsPlainFileName(const std::wstring &name)
{
    // A '/' or ".." could lead out of the folder the name is appended to, and a NUL would cut the
    // path short in C calls.
    return !name.empty() && name != L"." && name != L".." && name.find(L'/') == std::wstring::npos &&
           name.find(L'\0') == std::wstring::npos;
}

bool CHovrelMainCtrl::IsDigestText(const std::wstring &text)
{
    // An MD5 digest is 16 bytes, hence 32 hex digits; either letter case passes, as
    // packageMatchesRule compares without case.
    if (text.size() != 32)
        return false;
    for (wchar_t c : text) {
        if (!((c >= L'0' && c <= L'9') || (c >= L'a' && c <= L'f') || (c >= L'A' && c <= L'F')))
            return false;
    }
    return true;
}

bool CHovrelMainCtrl::IsDownloadUrl(const std::wstring &url)
{
    const QString text = QString::fromStdWString(url);
    return text.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive) ||
           text.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

bool CHovrelMainCtrl::IsIdle()
{
    std::lock_guard<std::mutex> guard(lock_);
    // Both parts are needed: the worker ends while its download is still running, and the table is
    // also empty before the worker has entered a task.
    return workerDone_ && tasks_.empty();
}

void CHovrelMainCtrl::_threadProc()
{
    // Declared first and so destroyed last, on every return: workerDone_ turns true only after the
    // task is in the table and the lock is released.
    struct DoneMark {
        std::atomic<bool> &done;
        ~DoneMark() { done = true; }
    } mark{workerDone_};
    const std::wstring url = rule_->GetDownloadUrl();
    if (url.empty() || !IsDownloadUrl(url) || downloadFolder_.empty())
        return;
    const UPFILEINFO info = rule_->GetUpfileInfo();
    // The package's name is made of rule texts: it must stay a plain name inside the download folder.
    if (!IsDigestText(info.fileHash) || !(info.fileName.empty() || IsPlainFileName(info.fileName)))
        return;
    const std::wstring package = GetDownloadFileName(&info);

    if (PathFileExists(package)) {
        // A matching package left from an earlier run is used without a download, and if its
        // installer does not start, no download follows. A file that does not match is deleted and
        // fetched again.
        if (packageMatchesRule(package)) {
            if (onCompleteTask(package)) {
                if (FinishCallBack finish = CUpdateSubject::g_fnUpdateWndOnFinish.load())
                    finish();
            }
            return;
        }
        DeleteFile(package);
    }

    downloader_->onFileTaskSuccess = [this](const network::DownloadHandler &task) { onFileTaskSuccess(task); };
    downloader_->onTaskProgress = [this](const network::DownloadHandler &task, int64_t received,
                                         int64_t totalReceived, int64_t totalExpected, double time, double speed,
                                         double extra) {
        onTaskProgress(task, received, totalReceived, totalExpected, time, speed, extra);
    };
    downloader_->onTaskError = [this](const network::DownloadHandler &task, int code, int internalCode,
                                      const network::ResultMessage &message) {
        onTaskError(task, code, internalCode, message);
    };

    // Entered under the lock before the first report can look it up.
    std::lock_guard<std::mutex> guard(lock_);
    if (stopping_)
        return;
    // The callbacks take lock_ too, so a report from another thread waits until the task is in the
    // table; creation itself must not report on this thread.
    std::shared_ptr<network::DownloadHandler> task = downloader_->createDownloadFileTask(
        StrC::ToUTF8Str(url), std::filesystem::path(StrC::ToUTF8Str(package)));
    if (task)
        tasks_.emplace(keyOf(*task), task);
}

void CHovrelMainCtrl::onTaskProgress(const network::DownloadHandler &task, int64_t, int64_t totalBytesReceived,
                                     int64_t totalBytesExpected, double, double, double)
{
    // progress_ runs with lock_ held, so it must not call Stop() or IsIdle() on this object.
    std::lock_guard<std::mutex> guard(lock_);
    if (tasks_.count(keyOf(task)) != 0 && progress_ != nullptr)
        progress_(static_cast<double>(totalBytesExpected), static_cast<double>(totalBytesReceived));
}

void CHovrelMainCtrl::onFileTaskSuccess(const network::DownloadHandler &task)
{
    std::lock_guard<std::mutex> guard(lock_);
    const auto found = tasks_.find(keyOf(task));
    if (found == tasks_.end())
        return;
    // This copy keeps the task alive past the erase, as the caller's reference may point to it.
    const std::shared_ptr<network::DownloadHandler> keep = found->second;
    const bool started = onCompleteTask(StrC::FromUTF8Str(keep->storagePath));
    tasks_.erase(found);
    // The task is gone from the table whether or not the installer started; finish is called only
    // on a start, still under lock_.
    if (started) {
        if (FinishCallBack finish = CUpdateSubject::g_fnUpdateWndOnFinish.load())
            finish();
    }
}

void CHovrelMainCtrl::onTaskError(const network::DownloadHandler &, int, int, const network::ResultMessage &)
{
    // A failed download is not reported; the task stays in the table and nothing follows.
}

bool CHovrelMainCtrl::packageMatchesRule(const std::wstring &packagePath) const
{
    const std::wstring expected = rule_->GetUpfileInfo().fileHash;
    const std::wstring actual = utils::GetFileMD5(packagePath);
    return IsDigestText(expected) && !actual.empty() &&
           QString::fromStdWString(actual).compare(QString::fromStdWString(expected), Qt::CaseInsensitive) == 0;
}

bool CHovrelMainCtrl::startInstaller(const std::wstring &path, const std::wstring &runParam)
{
    // A downloaded or unpacked file has no execute bit; only the user may run it.
    if (!QFile::setPermissions(QString::fromStdWString(path),
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return false;
    return utils::ExecuteMain(path, runParam, false, false, true);
}

bool CHovrelMainCtrl::onCompleteTask(const std::wstring &packagePath)
{
    // The package runs with raised rights: it must be the one the rule names, right before it is used.
    if (!packageMatchesRule(packagePath)) {
        DeleteFile(packagePath);
        return false;
    }
    const UPFILEINFO info = rule_->GetUpfileInfo();
    if (rule_->GetCurrentUpdateFileType() != CRuleBase::kZipUpdateType)
        return startInstaller(packagePath, info.runParam);

    CFile file;
    if (!file.Open(packagePath, CFile::modeRead | CFile::shareDenyWrite))
        return false;
    const int64_t length = file.GetLength();
    // The length must equal the rule's fileSize exactly, and the upper limit of 2^31 keeps the
    // 32-bit casts below from losing bits.
    if (length != info.fileSize || length <= 0 || length > kMaxPackageBytes)
        return false;
    std::vector<unsigned char> bytes(static_cast<size_t>(length));
    if (file.Read(bytes.data(), static_cast<uint32_t>(length)) != length)
        return false;
    file.Close();

    void *archive = Open7zipU(bytes.data(), static_cast<uint32_t>(bytes.size()), nullptr);
    if (archive == nullptr)
        return false;
    bool started = false;
    unsigned long count = 0;
    uint64_t size = 0;
    uint32_t nameLength = 0;
    if (Get7zipCount(archive, &count) == 0 && count > 0 && Get7zipItem(archive, 0, &size) == 0 && size > 0 &&
        Find7zipItemFileNameSize(archive, 0, nameLength) == 0 && nameLength > 0) {
        std::vector<unsigned char> data(static_cast<size_t>(size));
        std::vector<uint16_t> name(nameLength);
        if (Un7zipItem(archive, 0, data.data(), name.data()) == 0) {
            // nameLength includes the closing NUL: "a.run" gives 6, and 5 units are taken. The
            // test for > 0 above keeps the subtraction from wrapping.
            const std::wstring itemName =
                QString::fromUtf16(reinterpret_cast<const char16_t *>(name.data()), nameLength - 1).toStdWString();
            started = CreateZipFileExe(itemName, data.data(), size, info.runParam);
        }
    }
    Close7zipU(archive);
    return started;
}

bool CHovrelMainCtrl::CreateZipFileExe(const std::wstring &itemName, const unsigned char *data, uint64_t length,
                                       const std::wstring &runParam)
{
    if (data == nullptr || length == 0 || !IsPlainFileName(itemName) || downloadFolder_.empty())
        return false;
    const std::wstring path = downloadFolder_ + L"/" + itemName;
    // PathFileExists is false for a link whose target is missing, so links are tested separately;
    // removing a link leaves its target alone.
    if (PathFileExists(path) || QFileInfo(QString::fromStdWString(path)).isSymLink())
        DeleteFile(path);
    CFile file;
    if (!file.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary))
        return false;
    uint64_t written = 0;
    while (written < length) {
        // Write takes a 32-bit count, so the data goes out in pieces of at most 1 GiB: 2.5 GiB
        // becomes 1, 1 and 0.5.
        const uint32_t piece = static_cast<uint32_t>(std::min<uint64_t>(length - written, 1u << 30));
        // A short write removes the file, so a partly written installer is never started.
        if (file.Write(data + written, piece) != piece) {
            file.Close();
            DeleteFile(path);
            return false;
        }
        written += piece;
    }
    // Closed before the start, since Linux refuses to execute a file that is still open for
    // writing.
    file.Close();
    return PathFileExists(path) && startInstaller(path, runParam);
}
