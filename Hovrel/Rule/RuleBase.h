#pragma once
// The update rule in memory: the new version, the package to download and the conditions of the update.
// Built once by CreateRule and read-only afterwards, so any thread may read it.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Rule/Version.h"

class RefBuffer;

// One exclusion of the rule. Only the texts of its kind are filled.
struct EXCLUDEINFO {
    int type = 0;  // CRuleBase::EXCLUDE
    std::wstring name;
    std::wstring keyName;
    std::wstring processName;
    std::wstring maxVer;
    std::wstring minVer;
    std::wstring spreaderName;
};

// The package data as one value.
struct UPFILEINFO {
    std::wstring fileHash;
    int fileSize = 0;
    std::wstring fileName;
    std::wstring runParam;
};

class CRuleBase {
public:
    enum EXCLUDE { kSoftExclude = 1, kVersionExclude = 2, kSpreaderExclude = 3 };
    enum FILETYPE { kExeUpdateType = 0, kZipUpdateType = 1 };

    CRuleBase() = default;
    virtual ~CRuleBase() = default;
    CRuleBase(const CRuleBase &) = delete;
    CRuleBase &operator=(const CRuleBase &) = delete;

    // Fills the rule from the buffer's text (UTF-8 XML); true when it parsed and held a rule element.
    virtual bool CreateRuleParam(RefBuffer *buffer) = 0;

    // A new rule read from the buffer's text; with defaults when the text is no rule. The caller owns it.
    static CRuleBase *CreateRule(RefBuffer *buffer);

    void SetNewVersion(const std::wstring &maxVer, const std::wstring &minVer);
    // The first part, ".", the second part, read as a version.
    CVersion GetNewVersion() const;
    void AppendUrl(const std::wstring &url);
    // The rule takes the item.
    void AppendExclude(EXCLUDEINFO *item);

    // 1 for "ZIP" (case-blind), else 0.
    static int GetUpdateFileType(const std::wstring &text);
    // 1 "SOFT", 2 "VERSION", 3 "SPREADER" (case-blind), else 0.
    static int GetExcludeType(const std::wstring &text);

    int GetCurrentUpdateFileType() const { return fileType_; }
    int IsSilentMode() const { return silentMode_; }
    std::wstring GetUpLogDiscript() const { return upLogDiscript_; }
    // Draws d uniformly from 0 to the denominator and passes when the numerator, read unsigned, is at least
    // d: (n + 1) / (d + 1) for 0 <= n <= d, always for 0/0 and for a negative numerator. A negative
    // denominator never passes.
    bool GetProbabilityNeedToBeUpdated() const;
    bool IsNeedCheckInstall() const { return newUserTimer_ != 0; }
    uint64_t GetNewUserUpdateTimer() const { return static_cast<uint64_t>(newUserTimer_); }
    UPFILEINFO GetUpfileInfo() const;
    // One download URL, chosen uniformly among several; empty without any.
    std::wstring GetDownloadUrl() const;
    bool IsNeedExclude() const { return !excludes_.empty(); }
    // True at the first item of the kind that matches: SOFT asks the installed-software probes (the text
    // is not used), VERSION compares the text with MaxVer immediately followed by MinVer, SPREADER with the
    // spreader name; all exactly, with case.
    bool IsExclude(const std::wstring &text, EXCLUDE kind) const;

    int64_t GetProbabilityNumerator() const { return numerator_; }
    int64_t GetProbabilityDenominator() const { return denominator_; }
    std::vector<std::wstring> GetDownloadUrls() const { return urls_; }
    const std::vector<std::unique_ptr<EXCLUDEINFO>> &GetExcludes() const { return excludes_; }

protected:
    std::wstring maxVer_ = L"0,0";
    std::wstring minVer_ = L"0,0";
    int fileType_ = kExeUpdateType;
    std::wstring fileHash_;
    int fileSize_ = 0;
    std::wstring fileName_;
    std::wstring runParam_;
    std::vector<std::wstring> urls_;
    std::vector<std::unique_ptr<EXCLUDEINFO>> excludes_;
    int silentMode_ = 0;
    int64_t newUserTimer_ = 0;
    std::wstring upLogDiscript_;
    int64_t numerator_ = 0;
    int64_t denominator_ = 0;
};
