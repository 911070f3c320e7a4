#pragma once
// Asynchronous logging kit: one writer thread, no line dropped, every line flushed.
//
//   nanolog::initialize(nanolog::GuaranteedLogger(), dir + "/", "Applog", 1);
//   LOG_INFO << "pages: " << count;
//
// Files are <directory><name>.<n>.txt; the next number starts once the current file passes the roll size. A run
// that starts alone numbers from 1 and replaces an earlier run's file of the same number when it reaches it.
// Processes that run at the same time (the program once on each display) share the files: a later one joins
// at the file being written, every line is appended whole, and no process truncates a file another writes
// (they meet at <directory><name>.lock). With a file limit, at most that many files of the name are kept: a
// run that starts alone removes the earlier files numbered beyond the limit, and the oldest file goes whenever
// a new number starts. A line reads
// "[YYYY-MM-DD HH:MM:SS.uuuuuu][LEVEL][thread id][file:function:line] message\n" in UTC.
// Lines logged before initialize() are dropped. Numbers are written the same way under every locale.

#include <cstdint>
#include <string>
#include <string_view>

namespace nanolog {

enum class LogLevel : uint8_t { DEBUG, INFO, WARN, CRIT };

// The only logger kind: every line reaches the file.
struct GuaranteedLogger {};

// Starts the kit once; later calls are ignored. The directory text is used as a prefix of the file name as
// given (the caller ends it with "/"); the roll size is in MiB.
void initialize(GuaranteedLogger, const std::string &log_directory, const std::string &log_file_name,
                uint32_t log_file_roll_size_mb);
// The same, keeping at most max_files files of the name (0: no limit), so the logs never take more than
// about max_files times the roll size.
void initialize(GuaranteedLogger, const std::string &log_directory, const std::string &log_file_name,
                uint32_t log_file_roll_size_mb, uint32_t max_files);

// Lines below this level are skipped (INFO by default, so DEBUG lines are skipped unless asked for).
void set_log_level(LogLevel level);
bool is_logged(LogLevel level);

// Blocks until every line logged so far is in the file.
void flush();

// One log line under construction; stream values into it.
class NanoLogLine {
public:
    NanoLogLine(LogLevel level, const char *file, const char *function, uint32_t line);
    NanoLogLine(const NanoLogLine &) = delete;
    NanoLogLine &operator=(const NanoLogLine &) = delete;

    NanoLogLine &operator<<(char value);
    NanoLogLine &operator<<(bool value);
    NanoLogLine &operator<<(int value);
    NanoLogLine &operator<<(unsigned value);
    NanoLogLine &operator<<(long value);
    NanoLogLine &operator<<(unsigned long value);
    NanoLogLine &operator<<(long long value);
    NanoLogLine &operator<<(unsigned long long value);
    NanoLogLine &operator<<(double value);
    NanoLogLine &operator<<(float value) { return *this << static_cast<double>(value); }
    NanoLogLine &operator<<(const char *text);
    NanoLogLine &operator<<(std::string_view text);
    NanoLogLine &operator<<(const std::string &text) { return *this << std::string_view(text); }
    NanoLogLine &operator<<(const void *pointer);

    // The finished line with its line feed.
    std::string text() const { return m_text + '\n'; }

private:
    std::string m_text;
};

// Hands a finished line to the writer; used by the macros below.
struct NanoLog {
    bool operator==(NanoLogLine &line);
};

namespace detail {
// The "[date time][LEVEL][thread][file:function:line] " prefix; exposed for tests.
std::string linePrefix(LogLevel level, const char *file, const char *function, uint32_t line);
}  // namespace detail

}  // namespace nanolog

#define NANO_LOG(LEVEL) nanolog::NanoLog() == nanolog::NanoLogLine(LEVEL, __FILE__, __func__, __LINE__)
#define LOG_DEBUG nanolog::is_logged(nanolog::LogLevel::DEBUG) && NANO_LOG(nanolog::LogLevel::DEBUG)
#define LOG_INFO nanolog::is_logged(nanolog::LogLevel::INFO) && NANO_LOG(nanolog::LogLevel::INFO)
#define LOG_WARN nanolog::is_logged(nanolog::LogLevel::WARN) && NANO_LOG(nanolog::LogLevel::WARN)
#define LOG_CRIT nanolog::is_logged(nanolog::LogLevel::CRIT) && NANO_LOG(nanolog::LogLevel::CRIT)
