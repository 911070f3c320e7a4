#include "NanoLog.h"
#include "NanoLogCounters.h"

#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <mutex>
#include <set>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace nanolog {
namespace {

const char *levelName(LogLevel level)
{
    switch (level) {
    case LogLevel::DEBUG: return "DEBUG";
    case LogLevel::INFO: return "INFO";
    case LogLevel::WARN: return "WARN";
    case LogLevel::CRIT: return "CRIT";
    }
    return "XXXX";
}

const char *baseName(const char *path)
{
    const char *slash = std::strrchr(path, '/');
    return slash ? slash + 1 : path;
}

template <typename Number>
void appendNumber(std::string &out, Number value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, result.ptr);
}

std::atomic<unsigned long long> g_fileWrites{0};

// Several processes of one user may log into the same files at once (the program runs once per display). They
// meet at "<prefix><name>.lock": each holds a read lock on its first byte while it runs, so a process that can
// take the write lock there knows it is the only one; and each takes the write lock on its second byte while it
// opens a log file. The lock file also lists the numbers of an earlier run's files that the present writers
// have not reached yet: the first writer to reach one replaces it, the others append to it. Locks belong to the
// open file, so they are released when the process ends, however it ends.
class SharedLogLock {
public:
    explicit SharedLogLock(const std::string &path) : m_fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644)) {}
    ~SharedLogLock()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    SharedLogLock(const SharedLogLock &) = delete;
    SharedLogLock &operator=(const SharedLogLock &) = delete;

    // Holds the write lock on the second byte for its lifetime.
    class Exclusive {
    public:
        explicit Exclusive(SharedLogLock &lock) : m_lock(lock) { m_lock.setLock(kOpenByte, F_WRLCK, true); }
        ~Exclusive() { m_lock.setLock(kOpenByte, F_UNLCK, true); }
        Exclusive(const Exclusive &) = delete;
        Exclusive &operator=(const Exclusive &) = delete;

    private:
        SharedLogLock &m_lock;
    };

    // Counts this process among the writers; true when no other writer runs (also when there is no lock file:
    // the process then logs as if alone). Called while holding Exclusive.
    bool joinWriters()
    {
        if (m_fd < 0)
            return true;
        const bool alone = setLock(kRunningByte, F_WRLCK, false);
        setLock(kRunningByte, F_RDLCK, false);  // turns the write lock into a read lock, or joins the others'
        return alone;
    }

    // The earlier run's file numbers still to be replaced. Read and written while holding Exclusive.
    std::set<unsigned> pending() const
    {
        std::set<unsigned> numbers;
        if (m_fd < 0)
            return numbers;
        struct stat status {};
        if (::fstat(m_fd, &status) != 0 || status.st_size <= 0)
            return numbers;
        std::string text(size_t(status.st_size), '\0');
        const ssize_t size = ::pread(m_fd, text.data(), text.size(), 0);
        text.resize(size > 0 ? size_t(size) : 0);
        const char *at = text.data();
        const char *end = at + text.size();
        while (at < end) {
            unsigned number = 0;
            const auto parsed = std::from_chars(at, end, number);
            if (parsed.ec == std::errc())
                numbers.insert(number);
            at = parsed.ptr + 1;
        }
        return numbers;
    }
    void setPending(const std::set<unsigned> &numbers)
    {
        if (m_fd < 0)
            return;
        std::string text;
        for (unsigned number : numbers) {
            appendNumber(text, number);
            text += '\n';
        }
        if (::ftruncate(m_fd, 0) == 0 && !text.empty())
            (void)!::pwrite(m_fd, text.data(), text.size(), 0);
    }

private:
    static constexpr off_t kRunningByte = 0;
    static constexpr off_t kOpenByte = 1;

    bool setLock(off_t byte, short type, bool wait)
    {
        if (m_fd < 0)
            return false;
        struct flock lock {};
        lock.l_type = type;
        lock.l_whence = SEEK_SET;
        lock.l_start = byte;
        lock.l_len = 1;
        int result;
        do
            result = ::fcntl(m_fd, wait ? F_OFD_SETLKW : F_OFD_SETLK, &lock);
        while (result == -1 && errno == EINTR);
        return result == 0;
    }

    int m_fd;
};

// Numbered files "<prefix><name>.<n>.txt"; the next number once the current file passes the roll size. Whole
// lines go to the end of the file in one write, so processes sharing the files never overwrite each other's
// lines. A run that starts alone begins at 1 and replaces an earlier run's files as it reaches their numbers;
// a run that starts beside another joins it at the file it writes. With a file limit, files beyond it go: an
// earlier run's higher numbers when a run starts alone, the oldest file whenever a new number starts.
class LogFile {
public:
    LogFile(std::string prefix, std::string name, uint64_t rollBytes, uint32_t maxFiles)
        : m_prefix(std::move(prefix)), m_name(std::move(name)), m_rollBytes(rollBytes), m_maxFiles(maxFiles),
          m_lock(m_prefix + m_name + ".lock")
    {
        SharedLogLock::Exclusive opening(m_lock);
        std::set<unsigned> existing = existingNumbers();
        if (m_lock.joinWriters()) {
            if (m_maxFiles > 0)
                existing = removeBeyondLimit(existing);
            m_lock.setPending(existing);
        } else {
            const std::set<unsigned> pending = m_lock.pending();
            for (unsigned number : existing) {
                if (!pending.count(number))
                    m_number = std::max(m_number, number);
            }
        }
    }
    ~LogFile() { close(); }

    // Writes the lines in order, whole lines at a time and as few at a time as the roll allows: each write takes
    // up to kWriteBytes of them and ends with the line that takes the file past its roll size. A backlog of
    // many lines (drained as the program ends) thus costs its bytes, not two system calls a line.
    template <typename Line>
    void write(Line first, Line last)
    {
        while (first != last) {
            const uint64_t size = openForWriting();
            if (m_fd < 0)
                return;
            const uint64_t room = m_rollBytes > size ? m_rollBytes - size : 0;
            m_chunk.clear();
            do
                m_chunk += *first++;
            while (first != last && m_chunk.size() < kWriteBytes && m_chunk.size() <= room);
            writeWhole(m_chunk);
        }
    }

private:
    static constexpr size_t kWriteBytes = 64 * 1024;

    std::string pathOf(unsigned number) const { return m_prefix + m_name + "." + std::to_string(number) + ".txt"; }

    // The file to write to, the next number once the current one is finished; its size.
    uint64_t openForWriting()
    {
        uint64_t size = 0;
        if (m_fd >= 0 && !isFinished(&size))
            return size;
        if (m_fd >= 0) {
            close();
            ++m_number;
        }
        open();
        size = 0;
        if (m_fd >= 0)
            isFinished(&size);
        return size;
    }

    void writeWhole(const std::string &text)
    {
        const char *at = text.data();
        size_t left = text.size();
        while (left > 0) {
            const ssize_t written = ::write(m_fd, at, left);
            if (written < 0 && errno == EINTR)
                continue;
            if (written <= 0)
                return;
            g_fileWrites.fetch_add(1, std::memory_order_relaxed);
            at += written;
            left -= size_t(written);
        }
    }

    // Past the roll size (perhaps by another process's lines), or removed by another process's roll; `size`,
    // when given, takes the file's size.
    bool isFinished(uint64_t *size = nullptr) const
    {
        struct stat status {};
        if (::fstat(m_fd, &status) != 0)
            return true;
        if (size)
            *size = uint64_t(status.st_size);
        return status.st_nlink == 0 || uint64_t(status.st_size) > m_rollBytes;
    }

    // Opens the current number, or a later one where other processes have already filled it.
    void open()
    {
        SharedLogLock::Exclusive opening(m_lock);
        for (;;) {
            if (m_maxFiles > 0 && m_number > m_maxFiles)
                std::remove(pathOf(m_number - m_maxFiles).c_str());
            std::set<unsigned> pending = m_lock.pending();
            const bool replace = pending.erase(m_number) > 0;
            m_fd = ::open(pathOf(m_number).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | (replace ? O_TRUNC : 0),
                          0644);
            if (replace)
                m_lock.setPending(pending);
            if (m_fd < 0 || !isFinished())
                return;
            close();
            ++m_number;
        }
    }

    // The numbers of the files of this name in the folder.
    std::set<unsigned> existingNumbers() const
    {
        // The prefix is a folder followed by "/", or a folder and the start of a file name.
        const std::filesystem::path prefix(m_prefix);
        const std::filesystem::path folder = prefix.has_filename() ? prefix.parent_path() : prefix;
        const std::string start = prefix.has_filename() ? prefix.filename().string() + m_name + "." : m_name + ".";
        std::set<unsigned> numbers;
        std::error_code error;
        for (const auto &entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, error)) {
            const std::string file = entry.path().filename().string();
            if (file.size() <= start.size() + 4 || file.compare(0, start.size(), start) != 0 ||
                file.compare(file.size() - 4, 4, ".txt") != 0)
                continue;
            const std::string digits = file.substr(start.size(), file.size() - start.size() - 4);
            unsigned number = 0;
            const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), number);
            if (parsed.ec == std::errc() && parsed.ptr == digits.data() + digits.size())
                numbers.insert(number);
        }
        return numbers;
    }

    // Removes the files numbered beyond the limit; the numbers kept.
    std::set<unsigned> removeBeyondLimit(const std::set<unsigned> &numbers) const
    {
        std::set<unsigned> kept;
        for (unsigned number : numbers) {
            if (number > m_maxFiles)
                std::remove(pathOf(number).c_str());
            else
                kept.insert(number);
        }
        return kept;
    }

    void close()
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = -1;
    }

    std::string m_prefix;
    std::string m_name;
    uint64_t m_rollBytes;
    uint32_t m_maxFiles;
    SharedLogLock m_lock;
    unsigned m_number = 1;
    int m_fd = -1;
    std::string m_chunk;  // the lines of one write, its room kept from write to write
};

// The writer thread and its queue. It is never freed: lines logged from exit handlers that run after the
// thread has stopped are written by the caller directly, so none is lost.
class Logger {
public:
    Logger(std::string prefix, std::string name, uint32_t rollMiB, uint32_t maxFiles)
        : m_file(std::move(prefix), std::move(name), uint64_t(rollMiB ? rollMiB : 1) * 1024 * 1024, maxFiles),
          m_thread([this] { run(); }) {}

    void push(std::string line)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (m_stopped) {
            m_file.write(&line, &line + 1);
            return;
        }
        m_queue.push_back(std::move(line));
        m_wake.notify_one();
    }

    void flush()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_idle.wait(lock, [this] { return m_stopped || (m_queue.empty() && !m_busy); });
    }

    void stop()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stopped || m_stopping)
                return;
            m_stopping = true;
            m_wake.notify_one();
        }
        m_thread.join();
    }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            while (!m_queue.empty()) {
                std::deque<std::string> batch;
                batch.swap(m_queue);
                m_busy = true;
                lock.unlock();
                m_file.write(batch.begin(), batch.end());
                lock.lock();
                m_busy = false;
            }
            m_idle.notify_all();
            if (m_stopping) {
                m_stopped = true;
                m_idle.notify_all();
                return;
            }
        }
    }

    LogFile m_file;  // used by the writer thread, or under the mutex once it has stopped
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::string> m_queue;
    bool m_busy = false;
    bool m_stopping = false;
    bool m_stopped = false;
    std::thread m_thread;
};

std::atomic<Logger *> g_logger{nullptr};
std::atomic<int> g_level{static_cast<int>(LogLevel::INFO)};
std::once_flag g_started;

void stopAtExit()
{
    if (Logger *logger = g_logger.load())
        logger->stop();
}

}  // namespace

void initialize(GuaranteedLogger logger, const std::string &log_directory, const std::string &log_file_name,
                uint32_t log_file_roll_size_mb)
{
    initialize(logger, log_directory, log_file_name, log_file_roll_size_mb, 0);
}

void initialize(GuaranteedLogger, const std::string &log_directory, const std::string &log_file_name,
                uint32_t log_file_roll_size_mb, uint32_t max_files)
{
    std::call_once(g_started, [&] {
        g_logger.store(new Logger(log_directory, log_file_name, log_file_roll_size_mb, max_files));
        std::atexit(stopAtExit);
    });
}

void set_log_level(LogLevel level) { g_level.store(static_cast<int>(level)); }

bool is_logged(LogLevel level) { return static_cast<int>(level) >= g_level.load(); }

void flush()
{
    if (Logger *logger = g_logger.load())
        logger->flush();
}

namespace detail {

unsigned long long fileWrites() { return g_fileWrites.load(std::memory_order_relaxed); }

std::string linePrefix(LogLevel level, const char *file, const char *function, uint32_t line)
{
    const auto now = std::chrono::system_clock::now();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    // A thread writes many lines a second: its date and time are formatted once a second, its id asked once.
    thread_local std::time_t stampSeconds = -1;
    thread_local char stamp[64];
    thread_local size_t length = 0;
    thread_local const long threadId = static_cast<long>(::syscall(SYS_gettid));
    if (seconds != stampSeconds) {
        std::tm utc{};
        gmtime_r(&seconds, &utc);
        length = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %T.", &utc);
        stampSeconds = seconds;
    }
    char fraction[16];
    std::snprintf(fraction, sizeof fraction, "%06llu", static_cast<unsigned long long>(micros % 1000000));

    std::string out;
    out.reserve(128);
    out += '[';
    out.append(stamp, length);
    out += fraction;
    out += "][";
    out += levelName(level);
    out += "][";
    appendNumber(out, threadId);
    out += "][";
    out += baseName(file);
    out += ':';
    out += function;
    out += ':';
    appendNumber(out, line);
    out += "] ";
    return out;
}

}  // namespace detail

NanoLogLine::NanoLogLine(LogLevel level, const char *file, const char *function, uint32_t line)
    : m_text(detail::linePrefix(level, file, function, line)) {}

NanoLogLine &NanoLogLine::operator<<(char value) { m_text += value; return *this; }
NanoLogLine &NanoLogLine::operator<<(bool value) { m_text += value ? "true" : "false"; return *this; }
NanoLogLine &NanoLogLine::operator<<(int value) { appendNumber(m_text, value); return *this; }
NanoLogLine &NanoLogLine::operator<<(unsigned value) { appendNumber(m_text, value); return *this; }
NanoLogLine &NanoLogLine::operator<<(long value) { appendNumber(m_text, value); return *this; }
NanoLogLine &NanoLogLine::operator<<(unsigned long value) { appendNumber(m_text, value); return *this; }
NanoLogLine &NanoLogLine::operator<<(long long value) { appendNumber(m_text, value); return *this; }
NanoLogLine &NanoLogLine::operator<<(unsigned long long value) { appendNumber(m_text, value); return *this; }
NanoLogLine &NanoLogLine::operator<<(double value) { appendNumber(m_text, value); return *this; }
NanoLogLine &NanoLogLine::operator<<(const char *text) { m_text += text ? text : "(null)"; return *this; }
NanoLogLine &NanoLogLine::operator<<(std::string_view text) { m_text += text; return *this; }

NanoLogLine &NanoLogLine::operator<<(const void *pointer)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%p", pointer);
    m_text += buffer;
    return *this;
}

bool NanoLog::operator==(NanoLogLine &line)
{
    if (Logger *logger = g_logger.load())
        logger->push(line.text());
    return true;
}

}  // namespace nanolog
