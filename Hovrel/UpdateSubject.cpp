/*
 * Fetches the rule, decides from it whether an update is due, and starts the controller that
 * carries the update out. CreateSubject sends the request, and its callback passes the body to
 * SetRuleText, which replaces the rule. The decision combines that rule with the version, channel
 * and install time the caller has set, so those belong before IsNeedToBeUpdated. Without a rule
 * the queries answer false or 0 and SetDownExeFile does nothing.
 */
#include "UpdateSubject.h"

#include "HttpClient.h"
#include "HttpRequest.h"
#include "StrC.h"
#include "utils/Buffer.h"
#include "utils/SampleCrypt_openssl.h"
#include "utils/TimeSpan.h"

#include <stdexcept>

std::atomic<FinishCallBack> CUpdateSubject::g_fnUpdateWndOnFinish{nullptr};

CUpdateSubject::CUpdateSubject(Clock clock)
    : clock_(clock ? std::move(clock) : Clock([] { return static_cast<int64_t>(std::time(nullptr)); }))
{
}

CUpdateSubject::~CUpdateSubject()
{
    // Released explicitly so that the controller has stopped before the members of the subject are
    // destroyed.
    controller_.reset();
}

int CUpdateSubject::CreateSubject(const std::wstring &url, bool decrypt)
{
    if (url.empty())
        return 0;
    std::string utf8;
    try {
        utf8 = StrC::Unicode2Ascii(url);
    } catch (const std::exception &) {
        // A URL that cannot be converted is answered like an empty one: no request is sent and the
        // rule stays as it was.
        return 0;
    }
    if (utf8.empty())
        return 0;

    auto request = std::make_shared<network::HttpRequest>();
    request->requestType = network::HttpRequest::GET;
    request->url = utf8;
    request->tag = "Hovrel case 4: POST";
    // The callback uses this, so the subject must outlive the request.
    request->responseCallback = [this, decrypt](const std::shared_ptr<network::HttpRequest> &,
                                                const std::shared_ptr<network::HttpResponse> &response) {
        if (!response || !response->succeed)
            return;
        std::string body(response->responseData.begin(), response->responseData.end());
        // The substitute text is no XML rule, so without decryption an empty body replaces the
        // previous rule with a default one instead of keeping it.
        if (body.empty())
            body = "receive data is empty!";
        SetRuleText(body, decrypt);
    };
    network::HttpClient::getInstance()->send(request, false);
    return 1;
}

void CUpdateSubject::SetRuleText(const std::string &text, bool decrypt)
{
    RefBuffer received;
    received.AppendData(text.data(), static_cast<int64_t>(text.size()));
    RefBuffer deciphered;
    RefBuffer *ruleText = &received;
    if (decrypt) {
        // The cipher text is handed on as a terminated text.
        SampleCrypt::AESDecryptString(text.c_str(), SampleCrypt::pass().c_str(), &deciphered);
        ruleText = &deciphered;
    }
    rule_.reset(CRuleBase::CreateRule(ruleText));
}

bool CUpdateSubject::IsSlientMode() const
{
    return rule_ != nullptr && rule_->IsSilentMode() != 0;
}

bool CUpdateSubject::CompareVersion() const
{
    return rule_ != nullptr && rule_->GetNewVersion() > CVersion(version_);
}

int CUpdateSubject::IsNeedToBeUpdated(bool *silent)
{
    if (silent != nullptr)
        *silent = IsSlientMode();
    // The random draw comes last, so it happens just for a newer version. Each call draws again,
    // and repeated calls may answer differently.
    if (rule_ == nullptr || !CompareVersion() || !rule_->GetProbabilityNeedToBeUpdated())
        return 0;
    // An excluded installation is updated at once, without the new-user wait.
    if (rule_->IsNeedExclude()) {
        if (rule_->IsExclude(L"", CRuleBase::kSoftExclude))
            return 1;
        // An unset channel is skipped, as it would otherwise match an item whose spreader name is
        // empty.
        if (!spreader_.empty() && rule_->IsExclude(spreader_, CRuleBase::kSpreaderExclude))
            return 1;
        if (!version_.empty() && rule_->IsExclude(version_, CRuleBase::kVersionExclude))
            return 1;
    }
    const uint64_t wait = rule_->GetNewUserUpdateTimer();
    if (wait == 0)
        return 1;
    // Whole days since installation; an install time in the future gives a negative span, which the
    // unsigned comparison takes as very large.
    const CTimeSpan span(clock_() - static_cast<int64_t>(installTime_));
    // With a wait of 3, an installation 2 days and 23 hours old counts 2 days and answers 0. An
    // install time never set is 0, which counts the days since 1970 and so outlasts any ordinary
    // wait.
    return static_cast<uint64_t>(span.GetDays()) >= wait ? 1 : 0;
}

void CUpdateSubject::SetDownExeFile(ProgressCallBack progress, int reserved)
{
    if (rule_ == nullptr)
        return;
    // Releasing first stops the old controller before the new one exists; assignment alone would
    // construct the new one while the old was still working.
    controller_.reset();
    controller_ = std::make_shared<CHovrelMainCtrl>(rule_);
    controller_->CreateUpdater(progress, reserved);
}

bool CUpdateSubject::GetUpLogString(std::wstring &text) const
{
    if (rule_ == nullptr)
        return false;
    text = rule_->GetUpLogDiscript();
    return true;
}

bool CUpdateSubject::GetNewVersionString(std::wstring &text) const
{
    if (rule_ == nullptr)
        return false;
    // StringValue leaves out the build, so 1.1.7.1952 is handed out as "1.1.7", and an update that
    // differs in the build alone shows the same text as the running version.
    text = rule_->GetNewVersion().StringValue();
    return true;
}
