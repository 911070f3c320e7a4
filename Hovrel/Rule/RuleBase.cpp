/*
 * Holds the parsed update rule and answers the questions the update decision and the download ask
 * of it. The parser in CUpdateRule fills the fields through the setters here and by direct writes,
 * and from then on the getters just read them. Chance enters in two places, the probability check
 * and the choice among several URLs, both drawing from the shared generator behind base::RandInt.
 */
#include "Rule/RuleBase.h"

#include "Rule/UpdateRule.h"
#include "Rule/rand_util.h"
#include "utils/PlatformUtils.h"
#include "utils/SoftEnvir.h"

#include <limits>

CRuleBase *CRuleBase::CreateRule(RefBuffer *buffer)
{
    // The parse result is not passed on: a buffer that holds no rule still yields an object, with
    // the default fields.
    auto *rule = new CUpdateRule;
    rule->CreateRuleParam(buffer);
    return rule;
}

void CRuleBase::SetNewVersion(const std::wstring &maxVer, const std::wstring &minVer)
{
    maxVer_ = maxVer;
    minVer_ = minVer;
}

CVersion CRuleBase::GetNewVersion() const
{
    // With the defaults the joined text is "0,0.0,0"; its comma selects the comma separator, so
    // reading stops at the dot after two parts and the version is 0.0.0.0.
    return CVersion(maxVer_ + L"." + minVer_);
}

void CRuleBase::AppendUrl(const std::wstring &url)
{
    urls_.push_back(url);
}

void CRuleBase::AppendExclude(EXCLUDEINFO *item)
{
    // Null is what readExclude returns for an item it rejects, so such items drop out here.
    if (item != nullptr)
        excludes_.emplace_back(item);
}

int CRuleBase::GetUpdateFileType(const std::wstring &text)
{
    return PlatformUtils::Wcsicmp(text.c_str(), L"ZIP") == 0 ? kZipUpdateType : kExeUpdateType;
}

int CRuleBase::GetExcludeType(const std::wstring &text)
{
    if (PlatformUtils::Wcsicmp(text.c_str(), L"SOFT") == 0)
        return kSoftExclude;
    if (PlatformUtils::Wcsicmp(text.c_str(), L"VERSION") == 0)
        return kVersionExclude;
    if (PlatformUtils::Wcsicmp(text.c_str(), L"SPREADER") == 0)
        return kSpreaderExclude;
    // Zero is no EXCLUDE value, which lets readExclude reject the item.
    return 0;
}

bool CRuleBase::GetProbabilityNeedToBeUpdated() const
{
    if (denominator_ < 0)
        return false;
    const int max = denominator_ > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                                   : static_cast<int>(denominator_);
    // Both ends are included: for "1/3" the draw is 0, 1, 2 or 3, and 0 and 1 pass, which is one
    // half and not one third.
    const int draw = base::RandInt(0, max);
    return static_cast<uint64_t>(numerator_) >= static_cast<uint64_t>(draw);
}

UPFILEINFO CRuleBase::GetUpfileInfo() const
{
    UPFILEINFO info;
    info.fileHash = fileHash_;
    info.fileSize = fileSize_;
    info.fileName = fileName_;
    info.runParam = runParam_;
    return info;
}

std::wstring CRuleBase::GetDownloadUrl() const
{
    if (urls_.empty())
        return {};
    if (urls_.size() == 1)
        return urls_.front();
    // RandInt includes its upper bound, hence size minus one; three URLs give an index from 0 to
    // 2.
    return urls_[static_cast<size_t>(base::RandInt(0, static_cast<int>(urls_.size()) - 1))];
}

bool CRuleBase::IsExclude(const std::wstring &text, EXCLUDE kind) const
{
    for (const auto &item : excludes_) {
        if (item->type != kind)
            continue;
        switch (kind) {
        case kSoftExclude:
            if (SoftEnvir().CheckSoftIsInstallFromRegister(item->name, item->keyName, item->processName))
                return true;
            break;
        case kVersionExclude:
            // No dot is put between the parts, unlike in GetNewVersion: MaxVer "1.1." with MinVer
            // "7" matches the text "1.1.7".
            if (text == item->maxVer + item->minVer)
                return true;
            break;
        case kSpreaderExclude:
            if (text == item->spreaderName)
                return true;
            break;
        }
    }
    return false;
}
