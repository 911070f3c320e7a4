/*
 * Splits the DER of signed data into records and looks up the certificates it lists. SignedData
 * and ContentInfo are cut from raw bytes through sequenceElements, while SignerInfo and
 * IssuerAndSerialNumber read an ASN1Sequence by position. A field that is absent or of another
 * type is mostly left null or empty in a record that is still returned, so callers must test the
 * fields they use. Certificates stay as raw octets until firstCertificate or getSignCert has one
 * decoded through DecodedCertificates.
 */
#include "sm2strut/SignedDataRecords.h"

#include "common/ASN1TaggedObject.h"
#include "common/ASN1Utils.h"
#include "common/DerElements.h"
#include "common/ParsedBytes.h"

#include "NanoLog.h"

#include <openssl/x509.h>

#include <optional>

namespace ofd {

namespace {

// The tag number of a context-tagged element; -1 for any other element.
ASN1TaggedObject taggedOf(const ASN1_TYPE *element)
{
    // OpenSSL gives an element outside the universal class the type V_ASN1_OTHER and keeps its
    // whole encoding, header included, so the tag can be read again from those bytes. Empty bytes
    // stand for an element that is not tagged.
    if (element == nullptr || element->type != V_ASN1_OTHER)
        return ASN1TaggedObject(Bytes());
    return ASN1TaggedObject(elementEncoding(element));
}

bool isContextTagged(const ASN1_TYPE *element)
{
    return taggedOf(element).getTagClass() == V_ASN1_CONTEXT_SPECIFIC;
}

ASN1Ptr<asn1_string_st> stringOf(const ASN1_TYPE *element, int type)
{
    // The type is tested before the pointer because value is a union: for a BOOLEAN it holds a
    // number, not a string.
    if (element == nullptr || element->type != type || element->value.asn1_string == nullptr)
        return {};
    parsedbytes::add(std::size_t(element->value.asn1_string->length) + 32);
    return ASN1Ptr<asn1_string_st>::copyOf(element->value.asn1_string);
}

// The SEQUENCE element of `sequence`, read where it lies.
std::shared_ptr<ASN1Sequence> sequenceOf(const ASN1Sequence &sequence, const ASN1_TYPE *element)
{
    if (element == nullptr || element->type != V_ASN1_SEQUENCE)
        return nullptr;
    return sequence.nested(element);
}

// A tagged element's class, number and content octets (none for an indefinite length), as ASN1TaggedObject
// reads them.
struct TaggedElement {
    // No real class or tag number is -1, so a record left at its defaults matches no test for a
    // context tag.
    int tagClass = -1;
    int number = -1;
    const unsigned char *content = nullptr;
    const unsigned char *contentEnd = nullptr;
};

TaggedElement taggedOf(const DerElement &element)
{
    TaggedElement tagged;
    if (element.type != V_ASN1_OTHER)
        return tagged;
    const unsigned char *content = element.start;
    long length = 0;
    // Bit 0x80 reports a header that does not parse or a length that runs past the element. Class
    // and number may already be written by then, so a fresh record is returned. For A0 03 02 01 05
    // the number is 0 and the content is the last three octets; an indefinite length reports 0,
    // which leaves the content empty.
    if ((ASN1_get_object(&content, &length, &tagged.number, &tagged.tagClass, element.end - element.start) &
         0x80) != 0)
        return {};
    tagged.content = content;
    tagged.contentEnd = content + length;
    return tagged;
}

bool isContextTagged(const DerElement *element)
{
    return element != nullptr && taggedOf(*element).tagClass == V_ASN1_CONTEXT_SPECIFIC;
}

ASN1Ptr<asn1_string_st> stringOf(const DerElement *element, int type)
{
    if (element == nullptr || element->type != type)
        return {};
    if (element->value)
        return stringOf(element->value.get(), type);
    // An element without a decoded value becomes a string holding its whole encoding, header
    // included, which is also the form OpenSSL gives a SET or SEQUENCE in an ASN1_TYPE.
    parsedbytes::add(std::size_t(element->end - element->start) + 32);
    ASN1Ptr<asn1_string_st> encoding(ASN1_STRING_type_new(type));
    if (!encoding || !ASN1_STRING_set(encoding.get(), element->start, static_cast<int>(element->end - element->start)))
        return {};
    return encoding;
}

const DerElement *elementAt(const std::vector<DerElement> &elements, size_t index)
{
    return index < elements.size() ? &elements[index] : nullptr;
}

// Where the certificate that starts at `cursor` ends: after the element its header gives the length of, or,
// when the header leaves the length open, where a decode of it stops; null when its header does not parse or
// nothing there decodes.
const unsigned char *certificateEnd(const unsigned char *cursor, const unsigned char *end)
{
    const unsigned char *content = cursor;
    long length = 0;
    int tag = 0;
    int tagClass = 0;
    const int form = ASN1_get_object(&content, &length, &tag, &tagClass, end - cursor);
    if ((form & 0x80) != 0)
        return nullptr;
    // A definite length is trusted without decoding: the header 30 82 01 F4 is four octets and
    // announces 500, so the end is cursor + 504. ASN1_get_object has already checked that this
    // does not pass the end.
    if (form != (V_ASN1_CONSTRUCTED | 1))
        return content + length;
    // An indefinite length gives no size to add, so the certificate has to be decoded just to
    // learn where it stops; d2i_X509 moves the pointer only on success.
    const unsigned char *stop = cursor;
    X509 *certificate = d2i_X509(nullptr, &stop, end - cursor);
    X509_free(certificate);
    return certificate != nullptr ? stop : nullptr;
}

// How many certificates a signer's certificate is looked for among between two questions to the check's stop.
constexpr size_t kCertificatesPerStop = 256;

// Calls visit(start, end) for each certificate found one after another in the bytes, until it returns false
// or the bytes hold no further certificate.
template <typename Visit>
void forEachCertificate(const Bytes &bytes, Visit visit)
{
    const unsigned char *cursor = bytes.data();
    const unsigned char *end = bytes.data() + bytes.size();
    while (cursor < end) {
        // The returned end lies at least a two-octet header further on, so the loop always
        // advances. An element whose end cannot be found stops the walk, and whatever follows it
        // in these bytes is not visited.
        const unsigned char *next = certificateEnd(cursor, end);
        if (next == nullptr || !visit(cursor, next))
            return;
        cursor = next;
    }
}

// The serial number and issuer name of the certificate in [cursor, end), read from its DER without decoding the
// certificate (and its key, the dear part); both null when the bytes do not hold them where a certificate does.
struct ListedSigner {
    ASN1Ptr<asn1_string_st> serial;
    std::unique_ptr<X509_NAME, decltype(&X509_NAME_free)> issuer{nullptr, &X509_NAME_free};
};

ListedSigner listedSignerOf(const unsigned char *cursor, const unsigned char *end)
{
    ListedSigner listed;
    long length = 0;
    int tag = 0;
    int tagClass = 0;
    // Certificate ::= SEQUENCE { tbsCertificate SEQUENCE { [0] version OPTIONAL, serialNumber INTEGER,
    // signature AlgorithmIdentifier, issuer Name, ... }, ... }
    for (int level = 0; level < 2; ++level) {
        // Each pass steps into a SEQUENCE without skipping its contents: first the certificate,
        // then its tbsCertificate, so the cursor ends on the version or the serial number.
        const int form = ASN1_get_object(&cursor, &length, &tag, &tagClass, end - cursor);
        if ((form & 0x80) != 0 || (form & V_ASN1_CONSTRUCTED) == 0 || tag != V_ASN1_SEQUENCE)
            return listed;
    }
    const unsigned char *element = cursor;
    const int form = ASN1_get_object(&element, &length, &tag, &tagClass, end - cursor);
    // An indefinite length is refused here as well, because the element could not be skipped by
    // adding its length.
    if ((form & 0x80) != 0 || (form & 0x01) != 0)
        return listed;
    // Version 1 certificates leave the version out; the cursor then already stands on the serial
    // number and must not move.
    if (tagClass == V_ASN1_CONTEXT_SPECIFIC && tag == 0)
        cursor = element + length;
    ASN1Ptr<asn1_string_st> serial(d2i_ASN1_INTEGER(nullptr, &cursor, end - cursor));
    element = cursor;
    // The serial number's decode has moved the cursor to the signature algorithm, which is stepped
    // over by its length to reach the issuer. The mask 0x81 refuses a bad header and an indefinite
    // length together.
    if (!serial || ((ASN1_get_object(&element, &length, &tag, &tagClass, end - cursor) & 0x81) != 0))
        return listed;
    cursor = element + length;
    listed.issuer.reset(d2i_X509_NAME(nullptr, &cursor, end - cursor));
    // The serial number is handed over only once the issuer has decoded, so a caller may test
    // serial alone to know that both are there.
    if (listed.issuer)
        listed.serial = std::move(serial);
    return listed;
}

}  // namespace

Bytes elementEncoding(const ASN1_TYPE *element)
{
    if (element == nullptr || element->value.asn1_string == nullptr)
        return {};
    // Only for these types does the string hold the whole encoding. That of an INTEGER or OCTET
    // STRING holds the contents without the header, so such an element gives empty.
    if (element->type != V_ASN1_SEQUENCE && element->type != V_ASN1_SET && element->type != V_ASN1_OTHER)
        return {};
    const ASN1_STRING *encoding = element->value.asn1_string;
    parsedbytes::add(std::size_t(encoding->length));
    return Bytes(encoding->data, encoding->data + encoding->length);
}

std::vector<Bytes> derElements(const Bytes &der)
{
    const unsigned char *cursor = der.data();
    long length = 0;
    int tag = 0;
    int tagClass = 0;
    // The result must be exactly 0x20: constructed, of definite length and without error. The
    // outer tag is not compared, so a SET and a SEQUENCE are split alike, and octets after the
    // outer element are ignored.
    if (der.empty() || ASN1_get_object(&cursor, &length, &tag, &tagClass, static_cast<long>(der.size())) != 0x20)
        return {};
    const unsigned char *end = cursor + length;
    std::vector<Bytes> elements;
    while (cursor < end) {
        const unsigned char *start = cursor;
        const int flags = ASN1_get_object(&cursor, &length, &tag, &tagClass, end - cursor);
        // One unreadable or indefinite element voids the whole list, so callers never get part of
        // it. For 31 06 02 01 05 02 01 07 the result is 02 01 05 and 02 01 07, headers included.
        if ((flags & 0x80) != 0 || (flags & 0x01) != 0)
            return {};
        cursor += length;
        elements.emplace_back(start, cursor);
    }
    return elements;
}

std::shared_ptr<ContentInfo> ContentInfo::getInstance(const Bytes &der)
{
    const std::optional<std::vector<DerElement>> elements = sequenceElements(der.data(), der.size());
    if (!elements || elements->empty())
        return nullptr;
    auto info = std::make_shared<ContentInfo>();
    const DerElement &type = elements->front();
    if (type.type == V_ASN1_OBJECT)
        info->contentType = ASN1Ptr<asn1_object_st>::copyOf(type.value->value.object);
    if (const DerElement *content = elementAt(*elements, 1); isContextTagged(content)) {
        const TaggedElement tagged = taggedOf(*content);
        // A context tag other than [0] rejects the whole value, whereas a second element that is
        // missing or not context-tagged only leaves the content empty.
        if (tagged.number != 0)
            return nullptr;
        // The tag's own header is dropped and the element inside it is kept whole: A0 05 04 03 01
        // 02 03 leaves 04 03 01 02 03.
        info->content.assign(tagged.content, tagged.contentEnd);
        parsedbytes::add(info->content.size());
    }
    return info;
}

std::shared_ptr<IssuerAndSerialNumber> IssuerAndSerialNumber::getInstance(ASN1Sequence *sequence)
{
    if (sequence == nullptr || sequence->isEmpty())
        return nullptr;
    auto record = std::make_shared<IssuerAndSerialNumber>();
    ASN1_TYPE *issuer = sequence->getSequenceValue(0);
    // The issuer is dereferenced without a null test, which rests on the isEmpty check above.
    if (issuer->type == V_ASN1_SEQUENCE) {
        // The encoding is kept beside the parsed name because getSignCert decodes the issuer from
        // these bytes and finds nothing when they are empty.
        record->issuerDer = elementEncoding(issuer);
        record->issuer = X500Name::getInstance(record->issuerDer);
    }
    record->serialNumber = stringOf(sequence->getSequenceValue(1), V_ASN1_INTEGER);
    record->shareOriginalDer(*sequence);
    return record;
}

std::shared_ptr<IssuerAndSerialNumber> IssuerAndSerialNumber::getInstance(const Bytes &der)
{
    if (der.empty())
        return nullptr;
    std::shared_ptr<ASN1Sequence> sequence = ASN1Sequence::getInstance(der);
    return getInstance(sequence.get());
}

std::shared_ptr<SignerInfo> SignerInfo::getInstance(ASN1Sequence *sequence)
{
    if (sequence == nullptr || sequence->isEmpty())
        return nullptr;
    auto info = std::make_shared<SignerInfo>();
    info->version = stringOf(sequence->getSequenceValue(0), V_ASN1_INTEGER);
    if (auto issuer = sequenceOf(*sequence, sequence->getSequenceValue(1)))
        info->issuerAndSerial = IssuerAndSerialNumber::getInstance(issuer.get());
    if (auto algorithm = sequenceOf(*sequence, sequence->getSequenceValue(2)))
        info->digestAlgorithm = AlgorithmIdentifier::getInstance(algorithm.get());
    // The attributes are optional, so later positions shift: with them the encryption algorithm is
    // element 4 and the encrypted digest element 5, without them 3 and 4.
    int next = 3;
    ASN1_TYPE *element = sequence->getSequenceValue(next);
    if (isContextTagged(element)) {
        // Only [0] holds authenticated attributes; another tag leaves them out (and the check fails).
        auto attributes = std::make_shared<ASN1SetEncodable>(elementEncoding(element));
        if (!attributes->isNull() && taggedOf(element).getTagNo() == 0)
            info->authenticatedAttributes = attributes;
        // Any context-tagged element is stepped over here, even one whose tag is not [0], so that
        // the fields after it still line up.
        element = sequence->getSequenceValue(++next);
    }
    if (auto algorithm = sequenceOf(*sequence, element))
        info->digestEncryptionAlgorithm = AlgorithmIdentifier::getInstance(algorithm.get());
    info->encryptedDigest = stringOf(sequence->getSequenceValue(next + 1), V_ASN1_OCTET_STRING);
    info->shareOriginalDer(*sequence);
    return info;
}

std::shared_ptr<SignedData> SignedData::getInstance(const Bytes &der)
{
    const std::optional<std::vector<DerElement>> elements = sequenceElements(der.data(), der.size());
    if (!elements || elements->empty())
        return nullptr;
    auto signedData = std::make_shared<SignedData>();
    signedData->version = stringOf(elementAt(*elements, 0), V_ASN1_INTEGER);
    signedData->digestAlgorithms = stringOf(elementAt(*elements, 1), V_ASN1_SET);
    if (const DerElement *inner = elementAt(*elements, 2); inner != nullptr && inner->type == V_ASN1_SEQUENCE)
        signedData->contentInfo = ContentInfo::getInstance(Bytes(inner->start, inner->end));
    // The elements after the inner content are told apart by tag, not by position: their order is
    // not enforced, and repeated ones are all collected.
    for (size_t i = 3; i < elements->size(); ++i) {
        const DerElement &element = (*elements)[i];
        if (element.type == V_ASN1_SET) {
            // The SET is stored as one string with its header; the signers inside it are not
            // parsed here.
            signedData->signerInfos.push_back(stringOf(&element, V_ASN1_SET));
        } else if (isContextTagged(&element)) {
            const TaggedElement tagged = taggedOf(element);
            parsedbytes::add(std::size_t(tagged.contentEnd - tagged.content));
            // An entry is all the octets inside one [0] element, which may be several certificates
            // back to back. That is why the lookups below walk each entry with forEachCertificate.
            // A tag above 1 is logged and skipped.
            if (tagged.number == 0)
                signedData->certificates.emplace_back(tagged.content, tagged.contentEnd);
            else if (tagged.number == 1)
                signedData->crls.emplace_back(tagged.content, tagged.contentEnd);
            else
                LOG_INFO << "无法接 标签参数 " << tagged.number;
        }
    }
    return signedData;
}

std::shared_ptr<const Certificate> SignedData::firstCertificate(DecodedCertificates &decoded) const
{
    std::shared_ptr<const Certificate> first;
    for (const Bytes &entry : certificates) {
        forEachCertificate(entry, [&](const unsigned char *start, const unsigned char *next) {
            first = decoded.of(Bytes(start, next));
            // Returning false ends the walk at once, so only the leading certificate of each entry
            // is tried; the next entry has its turn when that one does not load.
            return false;
        });
        if (first && first->isLoaded())
            return first;
    }
    return nullptr;
}

std::shared_ptr<const Certificate> SignedData::getSignCert(const IssuerAndSerialNumber *signer,
                                                           DecodedCertificates &decoded) const
{
    if (signer == nullptr)
        return nullptr;
    const ASN1Ptr<asn1_string_st> serial = signer->getCertSerialNumber();
    const Bytes &issuerDer = signer->getIssuerDer();
    if (!serial || issuerDer.empty())
        return nullptr;
    // The signer's issuer is decoded once, before the walk, so that names are compared by
    // X509_NAME_cmp in OpenSSL's canonical form and not octet by octet.
    const unsigned char *cursor = issuerDer.data();
    std::unique_ptr<X509_NAME, decltype(&X509_NAME_free)> issuer(
        d2i_X509_NAME(nullptr, &cursor, static_cast<long>(issuerDer.size())), &X509_NAME_free);
    if (!issuer)
        return nullptr;
    std::shared_ptr<const Certificate> found;
    size_t listedCount = 0;
    for (const Bytes &entry : certificates) {
        forEachCertificate(entry, [&](const unsigned char *start, const unsigned char *next) {
            // The count runs on across the entries, so the stop is asked at the 256th, 512th and
            // so on of all the certificates listed. A null result can therefore also mean that the
            // search was cut short.
            if (++listedCount % kCertificatesPerStop == 0 && decoded.stopNow({kCertificatesPerStop, 0}))
                return false;
            // A certificate of another serial number or issuer is not the signer's: it is passed over undecoded,
            // so that a value listing thousands of certificates costs what reading their names costs.
            const ListedSigner listed = listedSignerOf(start, next);
            // A null serial means the fields could not be read ahead; such a certificate is not
            // passed over but decoded and judged below.
            if (listed.serial && (ASN1_INTEGER_cmp(listed.serial.get(), serial.get()) != 0 ||
                                  X509_NAME_cmp(listed.issuer.get(), issuer.get()) != 0))
                return true;
            std::shared_ptr<const Certificate> certificate = decoded.of(Bytes(start, next));
            // A certificate that does not load ends the walk of this entry, and the search goes on
            // with the next entry.
            if (!certificate->isLoaded())
                return false;
            // Both fields are compared on the decoded certificate too, since the reading ahead may
            // have given nothing to compare.
            if (ASN1_INTEGER_cmp(X509_get0_serialNumber(certificate->get()), serial.get()) == 0 &&
                X509_NAME_cmp(X509_get_issuer_name(certificate->get()), issuer.get()) == 0)
                found = std::move(certificate);
            // The first match ends the walk, so a later duplicate with the same issuer and serial
            // number is not looked at.
            return !found;
        });
        if (found)
            return found;
    }
    return nullptr;
}

}  // namespace ofd
