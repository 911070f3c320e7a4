/*
 * Turns the results of a seal check into the sentences and names shown to the user. A finding goes
 * through findingText, which picks one of two tables of sentences by the finding's status and then
 * adapts the wording to a signature or a seal. failureTexts does this for a whole record and falls
 * back on the record's verdict when there are no findings. All functions here are stateless.
 */
#include "SealFindingText.h"

#include "SealDialog.h"

namespace sealtext {

namespace {

// The seal wording turned into the signature wording for a signature record.
QString forKind(QString text, bool signature)
{
    // Every occurrence is replaced, also inside longer words: 签章时间早于签章者证书的生效时间 becomes
    // 签名时间早于签名者证书的生效时间. The word 印章 is left as it is.
    if (signature)
        text.replace(QStringLiteral("签章"), QStringLiteral("签名"));
    return text;
}

// What a check found wrong: the words of a failed check.
QString failedCheckText(ofd::SignatureFinding::Check check)
{
    using F = ofd::SignatureFinding;
    // There is no default case: a value that no case names leaves the switch and gets the general
    // sentence below it.
    switch (check) {
    case F::Description:
        return QStringLiteral("签章的描述文件或签章值文件缺失、无法读取或与签署时不一致。");
    case F::ContentDigest:
        return QStringLiteral("受签章保护的文档内容<b>已被修改</b>。");
    case F::SealFile:
        return QStringLiteral("文档中的印章文件与签章值中的印章不一致。");
    case F::SignedValue:
        return QStringLiteral("签章值校验失败：签章者的签名不正确，或签章值已损坏。");
    case F::SignerCertificate:
        return QStringLiteral("签章者证书无效，或不在印章允许的证书列表中。");
    case F::SealMakerSignature:
        return QStringLiteral("制章者对印章的签名校验失败，印章可能被伪造或改动。");
    case F::SignedBeforeSealValidity:
        return QStringLiteral("签章时间早于印章有效期的开始，签章时印章尚未生效。");
    case F::SignedAfterSealValidity:
        return QStringLiteral("签章时间晚于印章有效期的结束，签章时印章已过期。");
    case F::SignedBeforeSignerCertificate:
        return QStringLiteral("签章时间早于签章者证书的生效时间。");
    case F::SignedAfterSignerCertificate:
        return QStringLiteral("签章时间晚于签章者证书的失效时间，签章时证书已过期。");
    case F::SealMadeBeforeMakerCertificate:
        return QStringLiteral("印章的制作日期早于制章者证书的生效时间。");
    case F::SealMadeAfterMakerCertificate:
        return QStringLiteral("印章的制作日期晚于制章者证书的失效时间。");
    case F::Timestamp:
        return QStringLiteral("签章时间或有效期无法读取，无法核对时间。");
    case F::SignatureList:
        return QStringLiteral("签章后文档的签章列表被改动（通常是之后又加盖了签章）。");
    case F::Algorithm:
        return QStringLiteral("签章使用了无法校验的算法或格式。");
    case F::TimeLimit:
        return QStringLiteral("签章的校验未能在一次校验所允许的时间内完成。");
    case F::Stopped:
        return QStringLiteral("签章的校验在完成前被中止。");
    case F::WorkLimit:
        return QStringLiteral("签章的校验所需的工作量超出一次校验所允许的范围。");
    case F::DescriptionLimit:
        return QStringLiteral("签章描述文件过大，超出一个签章描述所允许的大小。");
    }
    return QStringLiteral("签章的一项检查未通过。");
}

// What a check could not do and why. The checker met something it cannot read (a form, an algorithm, a
// time), more than one check may read or take, or was stopped, so nothing is known to be wrong: these words
// never say that anything failed or was damaged.
QString uncheckedText(ofd::SignatureFinding::Check check)
{
    using F = ofd::SignatureFinding;
    switch (check) {
    case F::Description:
        return QStringLiteral("无法校验签章：签章的类型无法识别。");
    case F::ContentDigest:
        return QStringLiteral("无法核对签章：签章所需读取的文件解压后过大，超出一次校验所能读取的数据量。");
    case F::SealFile:
        return QStringLiteral("无法核对文档中的印章文件：印章的格式无法识别。");
    case F::SignedValue:
        return QStringLiteral("无法校验签章值：签章值的格式无法识别，或签章值中没有签章者证书。");
    case F::SignerCertificate:
        return QStringLiteral("无法校验签章者证书：印章的证书列表无法识别。");
    case F::SealMakerSignature:
        return QStringLiteral("无法校验制章者对印章的签名：使用了无法校验的算法。");
    // These seven time checks share one sentence, so failureTexts lists it once even if several of
    // them could not be made.
    case F::SignedBeforeSealValidity:
    case F::SignedAfterSealValidity:
    case F::SignedBeforeSignerCertificate:
    case F::SignedAfterSignerCertificate:
    case F::SealMadeBeforeMakerCertificate:
    case F::SealMadeAfterMakerCertificate:
    case F::Timestamp:
        return QStringLiteral("无法核对签章时间：签章时间或有效期无法读取。");
    case F::SignatureList:
        return QStringLiteral("无法核对文档的签章列表：签章列表无法读取。");
    case F::Algorithm:
        return QStringLiteral("无法校验签章：签章使用了无法校验的算法或格式。");
    case F::TimeLimit:
        return QStringLiteral("无法核对签章：校验签章所需的计算时间过长，超出一次校验所允许的时间。");
    case F::Stopped:
        return QStringLiteral("无法核对签章：签章的校验在完成前被中止。");
    case F::WorkLimit:
        return QStringLiteral("无法核对签章：签章所列的文件、证书或名称过多，超出一次校验所允许的工作量。");
    case F::DescriptionLimit:
        return QStringLiteral("无法核对签章：签章描述文件过大，超出一个签章描述所允许的大小。");
    }
    return QStringLiteral("签章的一项检查无法进行。");
}

}  // namespace

QString findingText(const ofd::SignatureFinding &finding, bool signature)
{
    // The status decides between the two tables: Uncheckable alone leads to the "could not be
    // checked" words, and every other value is worded as a failure.
    const bool unchecked = static_cast<ofd::SealVerdict>(finding.status) == ofd::SealVerdict::Uncheckable;
    return forKind(unchecked ? uncheckedText(finding.check) : failedCheckText(finding.check), signature);
}

QStringList failureTexts(const ofd::SignatureStatusInfo &record)
{
    const bool signature = record.sigType == 1;
    QStringList texts;
    for (const ofd::SignatureFinding &finding : record.findings) {
        const QString text = findingText(finding, signature);
        // Duplicates are found by comparing the finished sentences, not the checks. The same check
        // can therefore appear twice, once as failed and once as unchecked, while different checks
        // with the same words appear once. The linear search keeps the order of the findings.
        if (!texts.contains(text))
            texts << text;
    }
    // Findings are returned whatever the verdict is. Only a record without findings gets further,
    // and if it is verified the result is an empty list.
    if (!texts.isEmpty() || record.verified())
        return texts;
    QString text;
    switch (record.verdict()) {
    case ofd::SealVerdict::ContentFailed:
        text = QStringLiteral("受签章保护的文档内容<b>已被修改</b>。");
        break;
    case ofd::SealVerdict::OutsideValidity:
        text = QStringLiteral("签章的时间不在所要求的有效期内。");
        break;
    case ofd::SealVerdict::CertificateFault:
        text = QStringLiteral("签章的证书有误。");
        break;
    case ofd::SealVerdict::Uncheckable:
        text = QStringLiteral("无法校验签章：签章使用了无法读取的算法、格式或时间。");
        break;
    default:
        // Verdicts without a case of their own get this general sentence, which names no cause.
        text = QStringLiteral("签章未能通过验证。");
        break;
    }
    return {forKind(text, signature)};
}

// The table is indexed by the type number, with a null entry at 0 because that number has no name.
// So 0 gives "0", 5 gives "个人名章（5）" and 6, just past the end, gives "6".
QString sealTypeName(std::uint32_t type)
{
    static const char *const names[] = {nullptr, "单位公章", "财务专用章", "发票专用章", "合同专用章", "个人名章"};
    const QString number = sealtext::number(type);
    // The bound is tested before the table is read. The type is unsigned, so a value such as
    // 0xFFFFFFFF fails this test and is shown by number() as "-1".
    if (type < sizeof(names) / sizeof(names[0]) && names[type] != nullptr)
        return QStringLiteral("%1（%2）").arg(QString::fromUtf8(names[type]), number);
    return number;
}

QString listEntryText(const ofd::SignatureStatusInfo &record, int index)
{
    const bool signature = record.sigType == 1;
    const QString signer = utf8(record.signer);
    // The seal name of a signature record is ignored, so its entry starts from the signer.
    QString name = signature ? QString() : utf8(record.sealName);
    if (name.isEmpty())
        name = signer;
    // With neither a seal name nor a signer the entry is numbered. The index counts from 0, so
    // index 0 reads "签章 1" or "签名 1".
    if (name.isEmpty())
        name = (signature ? QStringLiteral("签名 %1") : QStringLiteral("签章 %1")).arg(index + 1);
    QStringList lines{name};
    // When the signer already stands in for the name the two are equal, and this test keeps it
    // from being listed twice.
    if (!signer.isEmpty() && signer != name)
        lines << signer;
    // formatTime gives empty text for 0, which would leave a blank last line in the entry.
    if (record.signTime != 0)
        lines << formatTime(record.signTime);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace sealtext
