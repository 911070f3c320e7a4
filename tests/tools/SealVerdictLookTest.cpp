// How each outcome of a seal check looks: the seal bar's colour and icon for a document's outcome, and the
// details page's headline, colour and icon for one seal's verdict, numbered as the checker and the engine
// number them.
#include <gtest/gtest.h>

#include "SealVerdictLook.h"

namespace {

const char *const kNoSignatureIcon = ":/Skin/themes/canvas/stamp_verify_nosig.svg";
const char *const kVerifiedIcon = ":/Skin/themes/canvas/stamp_verify_succ.svg";
const char *const kFailedIcon = ":/Skin/themes/canvas/stamp_verify_faild.svg";
const char *const kValidPageIcon = ":/Skin/themes/stamp/stamp_successgreen_48.svg";
const char *const kInvalidPageIcon = ":/Skin/themes/stamp/stamp_warningyellow_48.svg";

struct Expected {
    const char *words;
    const char *colour;
    const char *icon;
};

void expectLook(const SealLook &look, const Expected &expected)
{
    EXPECT_EQ(look.words, QString::fromUtf8(expected.words));
    EXPECT_EQ(look.colour, QString::fromLatin1(expected.colour));
    EXPECT_EQ(look.icon, QString::fromLatin1(expected.icon));
}

}  // namespace

TEST(SealVerdictLook, EachDocumentOutcome)
{
    const std::pair<int, Expected> table[] = {
        {0, {"未知结果", "#D8E7FE", kNoSignatureIcon}},
        {1, {"验证成功", "#D3F4D6", kVerifiedIcon}},
        {2, {"无效签章", "#FFF6CC", kFailedIcon}},
        {3, {"签章过期", "#FFF6CC", kFailedIcon}},
        {4, {"内容被篡改", "#FFF6CC", kFailedIcon}},
        {5, {"证书错误", "#FFF6CC", kFailedIcon}},
        {6, {"未知错误", "#FFF6CC", kFailedIcon}},
        {7, {"未知结果", "#FFF6CC", kFailedIcon}},
        {-1, {"未知结果", "#FFF6CC", kFailedIcon}},
    };
    for (const auto &[value, expected] : table) {
        SCOPED_TRACE(value);
        expectLook(sealLook(StampVerifyResult(value)), expected);
    }
}

// Only Verified passes: every other verdict, the ones the engine names and numbers it does not, fails alike.
TEST(SealVerdictLook, EachSealVerdict)
{
    using V = ofd::SealVerdict;
    struct Case {
        V verdict;
        Expected seal, signature;
    };
    const Expected invalidSeal{"该签章无效！", "#ee544b", kInvalidPageIcon};
    const Expected invalidSignature{"该签名无效！", "#ee544b", kInvalidPageIcon};
    const Case cases[] = {
        {V::Verified, {"该签章有效！", "#28a745", kValidPageIcon}, {"该签名有效！", "#28a745", kValidPageIcon}},
        {V::ContentFailed, invalidSeal, invalidSignature},
        {V::OutsideValidity, invalidSeal, invalidSignature},
        {V::CertificateFault, invalidSeal, invalidSignature},
        {V::Uncheckable, invalidSeal, invalidSignature},
        {V(2), invalidSeal, invalidSignature},
        {V(4), invalidSeal, invalidSignature},
        {V(7), invalidSeal, invalidSignature},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.verdict));
        expectLook(sealLook(c.verdict, false), c.seal);
        expectLook(sealLook(c.verdict, true), c.signature);
    }
}

// The numbers a record carries are the engine's: a stored status reads back as the verdict of that number.
TEST(SealVerdictLook, RecordNumbersAreTheVerdicts)
{
    using V = ofd::SealVerdict;
    const std::pair<int, V> table[] = {
        {0, V::Verified}, {1, V::ContentFailed}, {3, V::OutsideValidity}, {5, V::CertificateFault}, {6, V::Uncheckable},
    };
    for (const auto &[number, verdict] : table) {
        ofd::SignatureStatusInfo record;
        record.status = number;
        EXPECT_EQ(record.verdict(), verdict) << number;
        EXPECT_EQ(record.verified(), number == 0) << number;
    }
    EXPECT_EQ(ofd::SignatureStatusInfo().status, 5) << "a record no check has filled holds a failure";
}
