#include "NanoLog.h"

#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>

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

// Numbered files "<prefix><name>.<n>.txt"; a new file once the current one passes the roll size. With a file
// limit, files beyond it go: an earlier run's higher numbers at the start, this run's oldest as it rolls.
class LogFile {
public:
    LogFile(std::string prefix, std::string name, uint64_t rollBytes, uint32_t maxFiles)
        : m_prefix(std::move(prefix)), m_name(std::move(name)), m_rollBytes(rollBytes), m_maxFiles(maxFiles)
    {
        if (m_maxFiles > 0)
            removeEarlierRunsBeyondLimit();
    }
    ~LogFile() { close(); }

    void write(const std::string &line)
    {
        if (!m_file)
            open();
        if (!m_file)
            return;
        std::fwrite(line.data(), 1, line.size(), m_file);
        std::fflush(m_file);
        m_written += line.size();
        if (m_written > m_rollBytes) {
            close();
            ++m_number;
        }
    }

private:
    std::string pathOf(unsigned number) const { return m_prefix + m_name + "." + std::to_string(number) + ".txt"; }

    void open()
    {
        if (m_maxFiles > 0 && m_number > m_maxFiles)
            std::remove(pathOf(m_number - m_maxFiles).c_str());
        // A new run replaces the same-numbered file of an earlier run.
        m_file = std::fopen(pathOf(m_number).c_str(), "w");
        m_written = 0;
    }

    void removeEarlierRunsBeyondLimit() const
    {
        // The prefix is a folder followed by "/", or a folder and the start of a file name.
        const std::filesystem::path prefix(m_prefix);
        const std::filesystem::path folder = prefix.has_filename() ? prefix.parent_path() : prefix;
        const std::string start = prefix.has_filename() ? prefix.filename().string() + m_name + "." : m_name + ".";
        std::error_code error;
        for (const auto &entry : std::filesystem::directory_iterator(folder.empty() ? "." : folder, error)) {
            const std::string file = entry.path().filename().string();
            if (file.size() <= start.size() + 4 || file.compare(0, start.size(), start) != 0 ||
                file.compare(file.size() - 4, 4, ".txt") != 0)
                continue;
            const std::string digits = file.substr(start.size(), file.size() - start.size() - 4);
            unsigned number = 0;
            const auto parsed = std::from_chars(digits.data(), digits.data() + digits.size(), number);
            if (parsed.ec == std::errc() && parsed.ptr == digits.data() + digits.size() && number > m_maxFiles)
                std::filesystem::remove(entry.path(), error);
        }
    }
    void close()
    {
        if (m_file)
            std::fclose(m_file);
        m_file = nullptr;
    }

    std::string m_prefix;
    std::string m_name;
    uint64_t m_rollBytes;
    uint32_t m_maxFiles;
    unsigned m_number = 1;
    std::FILE *m_file = nullptr;
    uint64_t m_written = 0;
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
            m_file.write(line);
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
                for (const std::string &line : batch)
                    m_file.write(line);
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

std::string linePrefix(LogLevel level, const char *file, const char *function, uint32_t line)
{
    const auto now = std::chrono::system_clock::now();
    const auto micros = std::chrono::duration_cast<std::chrono::microseconds>(now.time_since_epoch()).count();
    const std::time_t seconds = static_cast<std::time_t>(micros / 1000000);
    std::tm utc{};
    gmtime_r(&seconds, &utc);
    char stamp[64];
    const size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%d %T.", &utc);
    std::snprintf(stamp + length, sizeof stamp - length, "%06llu",
                  static_cast<unsigned long long>(micros % 1000000));

    std::string out;
    out.reserve(128);
    out += '[';
    out += stamp;
    out += "][";
    out += levelName(level);
    out += "][";
    appendNumber(out, static_cast<long>(::syscall(SYS_gettid)));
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
