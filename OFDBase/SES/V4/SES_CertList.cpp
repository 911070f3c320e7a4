/*
 * Turns the certificate list of the seal properties into one of two typed lists and appends it
 * again. SES_CertList::createInstance looks at the list type and hands the sequence to the
 * matching list class, which walks the elements in order. SES_CertList is not an ASN1Object
 * itself, so it is written by adding the list it holds to a target.
 */
#include "SES/V4/SES_CertList.h"

#include "NanoLog.h"

namespace ofd {

std::shared_ptr<CertDigestObj> CertDigestObj::createInstance(ASN1Sequence *sequence)
{
    return parseStructureOrNull<CertDigestObj>(sequence, [](CertDigestObj &digest, FieldReader &reader) {
        digest.type = reader.string(V_ASN1_PRINTABLESTRING);
        digest.value = reader.string(V_ASN1_OCTET_STRING);
    });
}

void CertDigestObj::addASN1Primitive() const
{
    addASN1(type);
    addASN1(value);
}

std::shared_ptr<CertInfoList> CertInfoList::createInstance(ASN1Sequence *sequence)
{
    return parseStructure<CertInfoList>(sequence, [](CertInfoList &list, FieldReader &reader) {
        while (ASN1_TYPE *element = reader.next())
            if (element->type == V_ASN1_OCTET_STRING && element->value.octet_string != nullptr)
                list.certs.push_back(ASN1String::copyOf(element->value.octet_string));
    });
}

void CertInfoList::addASN1Primitive() const
{
    for (const ASN1String &certificate : certs)
        addASN1(certificate);
}

std::shared_ptr<CertDigestList> CertDigestList::createInstance(ASN1Sequence *sequence)
{
    return parseStructure<CertDigestList>(sequence, [](CertDigestList &list, FieldReader &reader) {
        while (ASN1_TYPE *element = reader.next()) {
            // An element is dropped when it is no SEQUENCE, does not parse, is empty or yields no
            // digest. One bad entry therefore does not end the loop, and parsing adds no null
            // pointer to digests.
            if (element->type != V_ASN1_SEQUENCE)
                continue;
            std::shared_ptr<ASN1Sequence> parsed = parseElement(element);
            if (!parsed || parsed->isEmpty())
                continue;
            if (std::shared_ptr<CertDigestObj> digest = CertDigestObj::createInstance(parsed.get()))
                list.digests.push_back(digest);
        }
    });
}

void CertDigestList::addASN1Primitive() const
{
    for (const std::shared_ptr<CertDigestObj> &digest : digests)
        addASN1(digest.get());
}

std::shared_ptr<SES_CertList> SES_CertList::createInstance(const ASN1String &certListType, ASN1Sequence *sequence)
{
    try {
        if (sequence == nullptr || sequence->isEmpty() || !certListType)
            return nullptr;
        // ASN1_INTEGER_get answers -1 on an error, so such a type falls to the default branch and
        // gives null, just as 3 does.
        switch (ASN1_INTEGER_get(certListType.get())) {
        case 1:
            if (auto certs = CertInfoList::createInstance(sequence))
                return std::make_shared<SES_CertList>(certs);
            return nullptr;
        case 2:
            if (auto digests = CertDigestList::createInstance(sequence))
                return std::make_shared<SES_CertList>(digests);
            return nullptr;
        default:
            return nullptr;
        }
    } catch (const std::exception &) {
        LOG_WARN << "SES_CertList::createInstance exception";
        return nullptr;
    }
}

void SES_CertList::addASN1Primitive(const ASN1Object *target) const
{
    if (target == nullptr)
        return;
    // Each constructor sets one of the two pointers, so a null certs means the digest form was
    // chosen.
    if (certs)
        target->addASN1(certs.get());
    else
        target->addASN1(certDigestList.get());
}

}  // namespace ofd
