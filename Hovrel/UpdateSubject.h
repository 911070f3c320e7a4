#pragma once
// The update subject behind the library's exports: fetches the update rule, keeps what the caller tells
// about the running installation (version, channel, install time), decides whether an update is due,
// hands out the new version and the update log, and makes the download-and-install controller.
//
// The exports take no lock: the caller uses them from one thread at a time.

#include <atomic>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>

#include "HovrelMainCtrl.h"
#include "Rule/RuleBase.h"

class CUpdateSubject {
public:
    using Clock = std::function<int64_t()>;  // seconds since the Unix epoch

    explicit CUpdateSubject(Clock clock = nullptr);
    ~CUpdateSubject();
    CUpdateSubject(const CUpdateSubject &) = delete;
    CUpdateSubject &operator=(const CUpdateSubject &) = delete;

    // Fetches the rule from url (synchronously) and parses it, deciphering it first when decrypt is set.
    // 1 for a non-empty URL whatever the transfer achieved; a failed transfer keeps the previous rule.
    int CreateSubject(const std::wstring &url, bool decrypt);
    // Stores the rule's silent flag (false without a rule), then decides: 1 when an update is due.
    int IsNeedToBeUpdated(bool *silent);
    void AppendSpreader(const std::wstring &spreader) { spreader_ = spreader; }
    void AppendVersion(const std::wstring &version) { version_ = version; }
    void SetInstallTimer(uint64_t seconds) { installTime_ = seconds; }
    // With a rule: releases the previous controller, makes a new one and starts it.
    void SetDownExeFile(ProgressCallBack progress, int reserved);
    static void SetUpdateWndOnFinish(FinishCallBack finish) { g_fnUpdateWndOnFinish = finish; }
    bool GetUpLogString(std::wstring &text) const;
    bool GetNewVersionString(std::wstring &text) const;

    bool IsSlientMode() const;
    // True when the rule's version is strictly greater than the running version.
    bool CompareVersion() const;
    bool CompareSpreader(const std::wstring &spreader) const { return spreader_ == spreader; }

    bool HasRule() const { return rule_ != nullptr; }
    // Makes the rule from its text directly (the rule handler's work, without the transfer).
    void SetRuleText(const std::string &text, bool decrypt);

    static std::atomic<FinishCallBack> g_fnUpdateWndOnFinish;

private:
    std::shared_ptr<const CRuleBase> rule_;
    std::wstring spreader_;
    std::wstring version_ = L"0.0.0.0";
    uint64_t installTime_ = 0;
    std::shared_ptr<CHovrelMainCtrl> controller_;
    Clock clock_;
};
