// The update rule as it comes from the network: the text deciphered and parsed by the update subject (as a
// cipher text, and as a plain text enciphered first so that the parser sees the fuzzed text after the
// decipher), and parsed on its own with every value the update decision reads from it.

#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "Rule/RuleBase.h"
#include "UpdateSubject.h"
#include "utils/Buffer.h"
#include "utils/SampleCrypt_openssl.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text = marvane::fuzz::toText(data, size);
    CUpdateSubject subject([] { return int64_t(1700000000); });
    subject.AppendVersion(L"1.1.7.1952");
    std::wstring answer;
    for (const std::string &received :
         {text, SampleCrypt::AESEncryptString(text.c_str(), SampleCrypt::pass().c_str())}) {
        subject.SetRuleText(received, true);
        (void)subject.IsSlientMode();
        (void)subject.CompareVersion();
        (void)subject.GetUpLogString(answer);
        (void)subject.GetNewVersionString(answer);
    }

    RefBuffer buffer;
    buffer.AppendData(text.data(), static_cast<int64_t>(text.size()));
    std::unique_ptr<CRuleBase> rule(CRuleBase::CreateRule(&buffer));
    (void)rule->GetNewVersion().StringValue();
    (void)rule->GetUpfileInfo();
    (void)rule->GetDownloadUrl();
    (void)rule->GetProbabilityNeedToBeUpdated();
    (void)rule->IsExclude(L"1.17.1952", CRuleBase::kVersionExclude);
    (void)rule->IsExclude(L"channel", CRuleBase::kSpreaderExclude);
    return 0;
}
