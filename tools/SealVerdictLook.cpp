/*
 * Maps the outcome of a seal check to the words, colour and icon that present it. One overload
 * takes the overall StampVerifyResult, the other a single SealVerdict with the kind of record; the
 * argument type selects between them. Both build their result through look() and keep no state.
 */
#include "SealVerdictLook.h"

namespace {

const char *const kBarFailedColour = "#FFF6CC";
const char *const kBarFailedIcon = ":/Skin/themes/canvas/stamp_verify_faild.svg";

SealLook look(const char *words, const char *colour, const char *icon)
{
    // The words hold Chinese text and are read as UTF-8; colours and resource paths are plain
    // ASCII, for which Latin-1 is enough.
    return {QString::fromUtf8(words), QString::fromLatin1(colour), QString::fromLatin1(icon)};
}

}  // namespace

SealLook sealLook(StampVerifyResult outcome)
{
    switch (outcome) {
    case StampVerifyResult::NoSignature:
        // Its name is that of an unknown outcome; the bar's message says that there is no signature.
        return look("未知结果", "#D8E7FE", ":/Skin/themes/canvas/stamp_verify_nosig.svg");
    case StampVerifyResult::Valid:
        return look("验证成功", "#D3F4D6", ":/Skin/themes/canvas/stamp_verify_succ.svg");
    case StampVerifyResult::Invalid:
        return look("无效签章", kBarFailedColour, kBarFailedIcon);
    case StampVerifyResult::Expired:
        return look("签章过期", kBarFailedColour, kBarFailedIcon);
    case StampVerifyResult::Tampered:
        return look("内容被篡改", kBarFailedColour, kBarFailedIcon);
    case StampVerifyResult::CertificateError:
        return look("证书错误", kBarFailedColour, kBarFailedIcon);
    case StampVerifyResult::OtherError:
        return look("未知错误", kBarFailedColour, kBarFailedIcon);
    }
    // Reached only by a value outside the cases above; it is shown in the colours of a failure.
    return look("未知结果", kBarFailedColour, kBarFailedIcon);
}

SealLook sealLook(ofd::SealVerdict verdict, bool signature)
{
    // Verified alone gets the success look. The other verdicts share one look, so the reason has
    // to be told elsewhere.
    if (verdict == ofd::SealVerdict::Verified)
        return look(signature ? "该签名有效！" : "该签章有效！", "#28a745", ":/Skin/themes/stamp/stamp_successgreen_48.svg");
    return look(signature ? "该签名无效！" : "该签章无效！", "#ee544b", ":/Skin/themes/stamp/stamp_warningyellow_48.svg");
}
