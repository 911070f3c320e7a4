#pragma once
// The daily activity report: once per calendar day number the program posts one signed report to the web
// service's "/Tj/ol_detail". Two day gates in "MarvaneUser.ini" (section "assist") hold the day of the month
// of the last runner start ("upload") and of the last report ("activityed").
#include <QDateTime>
#include <QThread>

#include <atomic>
#include <functional>
#include <map>
#include <string>

namespace business::assist {

// First gate, on the GUI thread at start-up: starts the report runner unless one started today. Always true.
bool RunAssistRunner();

// Waits at most the given time for a started runner to end; whether none is running afterwards. At process
// exit the runner is awaited for a few seconds and, if its report still hangs, left to the exit rather
// than destroyed while it runs.
bool waitForAssistRunner(int milliseconds);

// The clock of the day gates; tests fix it, an empty function restores the system's local time.
void setClockForTesting(std::function<QDateTime()> clock);

class AssistRunner : public QThread {
    Q_OBJECT
public:
    AssistRunner() = default;

protected:
    // Second gate: sends the report unless one was sent today.
    void run() override;
};

}  // namespace business::assist

namespace business_v2 {

class ActivityReporter {
public:
    static ActivityReporter *GetInstance();
    // Posts the report synchronously, at most once per process, whatever the outcome.
    void reportData();
    // The report's parameters before signing (for tests).
    static std::map<std::string, std::string> reportParams();
    // Lets a test play a new process: the next reportData sends again.
    void resetForTesting() { reported_ = false; }

private:
    ActivityReporter() = default;
    std::atomic<bool> reported_{false};
};

}  // namespace business_v2

namespace business {

// A holder of statistics values that nothing in the program fills yet.
class StatisticsUpload {
public:
    enum onlinekey : int {};
    void InitParams();
    void setVer(const std::wstring &value);
    void setQid(const std::wstring &value);
    void setOsVer(const std::wstring &value);
    // Only keys present since InitParams change; nothing is inserted.
    void SetValue(onlinekey key, const std::wstring &value);
    // The values in key order joined by "|", an empty value written as "0".
    std::wstring MakeParamsString() const;
    void RunStatistics() {}

private:
    std::map<int, std::wstring> values_;
};

}  // namespace business
