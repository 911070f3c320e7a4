// The seal structures of both versions on the real seals and signed values of the corpus: version detection,
// every field the structures expose, and re-encoding of every part back to its input bytes.

#include "SealTestSupport.h"

#include "SES/V1/SES_Signature_V1.h"
#include "SES/V4/SES_Signature_V4.h"
#include "SES/VersionParser.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace ofd;
using sealtest::Bytes;

namespace {

// Hands back the content bytes whatever the string's ASN.1 type, so one helper serves IA5String,
// UTF8String, time values and even the picture's octets. A matching text therefore says nothing
// about the type, which has to be checked separately with ASN1_STRING_type.
std::string text(const ASN1String &value)
{
    return ASN1Utils::asn1StringStToString(value);
}

// An absent INTEGER gives -1, a value no test expects. ASN1_INTEGER_get itself returns 0 for a
// null pointer, which could not be told from a real zero.
long number(const ASN1String &value)
{
    return value ? ASN1_INTEGER_get(value.get()) : -1;
}

// Counts content bytes only, without the tag and length octets. It is used on BIT STRING
// signatures as well as on OCTET STRINGs.
size_t length(const ASN1String &value)
{
    return ASN1Utils::asn1OctetStringToVector(value).size();
}

std::string oidText(const ASN1Oid &value)
{
    return ASN1Utils::ASN1ObjectToString(value.get());
}

// An empty inner part counts as not contained. std::search finds an empty pattern at the start of
// any range, so without the first condition a part without original bytes would pass for a
// non-empty parent.
bool contains(const Bytes &outer, const Bytes &inner)
{
    return !inner.empty() && std::search(outer.begin(), outer.end(), inner.begin(), inner.end()) != outer.end();
}

// The part re-encodes to the bytes it was read from, and those bytes sit inside its parent's.
void expectExact(const ASN1Object *part, const ASN1Object *parent, const std::string &where)
{
    // A failed ASSERT returns from this helper only, not from the function that called it. It
    // guards the dereferences below.
    ASSERT_NE(part, nullptr) << where;
    // Without this check the comparison on the next line could pass on two empty vectors.
    EXPECT_FALSE(part->getOriginalDer().empty()) << where;
    EXPECT_EQ(part->getDerEncoded(), part->getOriginalDer()) << where;
    // Null marks the outermost structure, which has no enclosing bytes. The search ignores
    // position: it shows that the bytes occur somewhere in the parent, not that they are the right
    // element.
    if (parent != nullptr) {
        EXPECT_TRUE(contains(parent->getOriginalDer(), part->getOriginalDer())) << where;
    }
}

// Walks from the seal down to its leaves and checks each part against its immediate parent, so
// containment chains up to the outermost bytes. The seal, its information and its properties are
// dereferenced here and must be present; the extensions and both certificate lists are visited
// only if they are set.
void expectSealExact(const SESeal *seal, const ASN1Object *parent, const std::string &where)
{
    expectExact(seal, parent, where + " seal");
    const SES_SealInfo *info = seal->getEsealInfo();
    expectExact(info, seal, where + " seal information");
    expectExact(info->getHeader(), info, where + " header");
    expectExact(info->getPicture(), info, where + " picture");
    const SES_ESPropertyInfo *property = info->getProperty();
    expectExact(property, info, where + " properties");
    if (info->getExtDatas() != nullptr)
        expectExact(info->getExtDatas(), info, where + " extensions");
    if (property->getV1CertList() != nullptr)
        expectExact(property->getV1CertList(), property, where + " certificate list");
    // The version 4 list is a wrapper around one of two forms, and the form is what gets compared
    // with the bytes. The cast gives both branches of the conditional a common pointer type, as it
    // could not combine two different derived types. A wrapper with neither form ends in the null
    // check of expectExact.
    if (const SES_CertList *list = property->getV4CertList()) {
        const ASN1Object *form = list->getCerts() ? static_cast<const ASN1Object *>(list->getCerts())
                                                  : list->getCertDigestList();
        expectExact(form, property, where + " certificate list");
    }
    // Only version 1 keeps the maker's certificate, algorithm and signature in a nested structure.
    // In version 4 they are fields of the seal itself, so the comparison of the whole seal covers
    // them.
    if (auto sealV1 = dynamic_cast<const SESeal_V1 *>(seal))
        expectExact(sealV1->getSignInfo(), seal, where + " sign information");
}

// Works through the common interface, so it takes signed values of either version. The signed
// value has no parent; the to-be-signed part is its child and the seal is the child of that part.
void expectSignedValueExact(const SES *value, const std::string &where)
{
    expectExact(value, nullptr, where);
    expectExact(value->getToSign(), value, where + " to-be-signed part");
    expectSealExact(value->getToSign()->getEseal(), value->getToSign(), where);
}

// One signed value inside a package: the corpus path of the package, the entry within it, and the
// version that detection has to report.
struct SignedValueFile {
    const char *ofd;
    const char *entry;
    int version;
};

// A package with two signatures has one row for each. The first row is the only one of version 1,
// so the version 1 branch of the loop that reads this table depends on it.
const SignedValueFile kSignedValues[] = {
    {"ofd/seal_v1_outlines.ofd", "Doc_0/Signs/Sign_0/SignedValue.dat", 1},
    {"ofd/seal_v4.ofd", "Doc_0/Signs/Sign_0/SignedValue.dat", 4},
    {"ofd/two_seals.ofd", "Doc_0/Signs/Sign_0/SignedValue.dat", 4},
    {"ofd/two_seals.ofd", "Doc_0/Signs/Sign_1/SignedValue.dat", 4},
    {"ofd/riding_seal.ofd", "Doc_0/Signs/Sign_0/SignedValue.dat", 4},
    {"ofd/seal_v4_annots_attachments.ofd", "Doc_0/Signs/Sign_0/SignedValue.dat", 4},
};

}  // namespace

TEST(SealCorpus, Version1SealExposesItsFields)
{
    const Bytes bytes = sealtest::corpusBytes("ses/seal_v1.esl");
    // The factory takes a raw pointer, so the sequence has to stay alive for the duration of the
    // call.
    auto sequence = ASN1Sequence::getInstance(bytes);
    auto seal = SESeal_V1::createInstance(sequence.get());
    ASSERT_NE(seal, nullptr);
    const SES_SealInfo *info = seal->getEsealInfo();
    ASSERT_NE(info, nullptr);
    ASSERT_NE(info->getHeader(), nullptr);
    EXPECT_EQ(text(info->getHeader()->getId()), "ES");
    EXPECT_EQ(number(info->getHeader()->getVersion()), 1);
    EXPECT_EQ(text(info->getHeader()->getVid()), "OFDR&WTest");
    EXPECT_EQ(text(info->getEsID()), "40C8CDD24DEF43388B86E62CCE1D6832");

    const SES_ESPropertyInfo *property = info->getProperty();
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(number(property->getType()), 1);
    // The name is spelled as UTF-8 bytes, so the expected value does not depend on the encoding of
    // the source file.
    EXPECT_EQ(text(property->getName()), "OFDRW\xe6\xb5\x8b\xe8\xaf\x95\xe7\x94\xa8\xe5\x8d\xb0\xe7\xab\xa0");
    ASSERT_NE(property->getV1CertList(), nullptr);
    EXPECT_EQ(property->getV1CertList()->getSequenceCount(), 1);
    EXPECT_EQ(property->getV4CertList(), nullptr);
    // This tests whether the field is present, not its value. The list type is a version 4
    // element; version 1 properties have a plain certificate list and no selector.
    EXPECT_FALSE(property->getCertListType());
    EXPECT_EQ(text(property->getCreateDate()), "200422021807Z");
    EXPECT_EQ(text(property->getValidStart()), "200422021807Z");
    EXPECT_EQ(text(property->getValidEnd()), "220422021807Z");
    // The type is pinned as well as the text. Version 1 dates are UTCTime with a two-digit year,
    // while the version 4 seal below carries four-digit years.
    EXPECT_EQ(ASN1_STRING_type(property->getValidEnd().get()), V_ASN1_UTCTIME);

    const SES_ESPictrueInfo *picture = info->getPicture();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(text(picture->getType()), "PNG");
    EXPECT_EQ(length(picture->getData()), 15693u);
    // A PNG file begins with a non-ASCII byte followed by the letters PNG, so the comparison
    // starts at offset 1.
    EXPECT_EQ(text(picture->getData()).substr(1, 3), "PNG");
    EXPECT_EQ(number(picture->getWidth()), 40);
    EXPECT_EQ(number(picture->getHeight()), 40);
    EXPECT_EQ(info->getExtDatas(), nullptr);

    // The maker's signature is only reachable through the sign information.
    EXPECT_FALSE(seal->getCert());
    EXPECT_FALSE(seal->getSignAlgID());
    EXPECT_FALSE(seal->getSignedValue());
    const SES_SignInfo_V1 *signInfo = seal->getSignInfo();
    ASSERT_NE(signInfo, nullptr);
    EXPECT_EQ(length(signInfo->getCert()), 526u);
    EXPECT_EQ(oidText(signInfo->getSignatureAlgorithm()), "1.2.156.10197.1.501");
    // The signature must keep its BIT STRING type, which the length on the next line would not
    // show.
    EXPECT_EQ(ASN1_STRING_type(signInfo->getSignData().get()), V_ASN1_BIT_STRING);
    EXPECT_EQ(length(signInfo->getSignData()), 72u);

    expectSealExact(seal.get(), nullptr, "seal_v1.esl");
    // The seal must span the whole file, with nothing left over before or after it.
    EXPECT_EQ(seal->getOriginalDer(), bytes);
}

TEST(SealCorpus, Version4SealsExposeTheirFields)
{
    const Bytes bytes = sealtest::corpusBytes("ses/seal_v4.esl");
    // The temporary sequence lives until the end of this statement, long enough for the call. The
    // seal is read long after that, so it must not depend on the sequence.
    auto seal = SESeal_V4::createInstance(ASN1Sequence::getInstance(bytes).get());
    ASSERT_NE(seal, nullptr);
    const SES_SealInfo *info = seal->getEsealInfo();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(text(info->getHeader()->getId()), "ES");
    EXPECT_EQ(number(info->getHeader()->getVersion()), 4);
    EXPECT_EQ(text(info->getHeader()->getVid()), "OFDR&WTest");
    EXPECT_EQ(text(info->getEsID()), "51f044b76510434e9bc67a1185c2fba5");
    const SES_ESPropertyInfo *property = info->getProperty();
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(number(property->getType()), 3);
    EXPECT_EQ(text(property->getName()), "OFD R&W \xe6\xb5\x8b\xe8\xaf\x95\xe7\x94\xa8\xe5\x8d\xb0\xe7\xab\xa0");
    // List type 1 selects the form with whole certificates, so getCerts is set and the digest form
    // is null. Type 2 would select the digests.
    EXPECT_EQ(number(property->getCertListType()), 1);
    ASSERT_NE(property->getV4CertList(), nullptr);
    ASSERT_NE(property->getV4CertList()->getCerts(), nullptr);
    EXPECT_EQ(property->getV4CertList()->getCertDigestList(), nullptr);
    ASSERT_EQ(property->getV4CertList()->getCerts()->getCertInfoList().size(), 1u);
    EXPECT_EQ(length(property->getV4CertList()->getCerts()->getCertInfoList()[0]), 528u);
    EXPECT_EQ(property->getV1CertList(), nullptr);
    EXPECT_EQ(text(property->getCreateDate()), "20200422020900Z");
    EXPECT_EQ(text(property->getValidStart()), "20200422020900Z");
    EXPECT_EQ(text(property->getValidEnd()), "20220422020900Z");
    EXPECT_EQ(text(info->getPicture()->getType()), "PNG");
    EXPECT_EQ(number(info->getPicture()->getWidth()), 40);
    // Version 4 has the maker's certificate directly on the seal. With 526 bytes it is not the
    // listed certificate checked above, which has 528.
    EXPECT_EQ(length(seal->getCert()), 526u);
    EXPECT_EQ(oidText(seal->getSignAlgID()), "1.2.156.10197.1.501");
    EXPECT_EQ(length(seal->getSignedValue()), 71u);
    expectSealExact(seal.get(), nullptr, "seal_v4.esl");

    // A seal with two certificates, a GIF picture and extensions (one with an explicit FALSE flag).
    const Bytes data = sealtest::corpusBytes("ses/seal_data_v4.der");
    // This overload takes the bytes themselves and needs no sequence from the caller.
    auto other = SESeal_V4::createInstance(data);
    ASSERT_NE(other, nullptr);
    const SES_SealInfo *otherInfo = other->getEsealInfo();
    EXPECT_EQ(number(otherInfo->getHeader()->getVersion()), 4);
    EXPECT_EQ(text(otherInfo->getHeader()->getVid()), "Vid HebeiGede");
    EXPECT_EQ(text(otherInfo->getEsID()), "esID130600");
    // The first seal is read again after the second has been parsed. One certificate here and two
    // on the next line show that the objects do not share a list.
    EXPECT_EQ(property->getV4CertList()->getCerts()->getCertInfoList().size(), 1u);
    EXPECT_EQ(otherInfo->getProperty()->getV4CertList()->getCerts()->getCertInfoList().size(), 2u);
    EXPECT_EQ(text(otherInfo->getPicture()->getType()), "GIF");
    EXPECT_EQ(number(otherInfo->getPicture()->getHeight()), 42);
    ASSERT_NE(otherInfo->getExtDatas(), nullptr);
    // Has to stop the test when it fails, because entries 0 and 1 are dereferenced below.
    ASSERT_GE(otherInfo->getExtDatas()->getSize(), 2);
    const ExtData *first = otherInfo->getExtDatas()->get(0);
    EXPECT_EQ(oidText(first->getExtnID()), "1.2.156.112600.7.1");
    // The explicit FALSE matters for the exactness check at the end: the encoder has to write the
    // flag back, or the bytes would differ from the input.
    EXPECT_EQ(first->getCritical(), 0);
    EXPECT_EQ(length(first->getExtnValue()), 37u);
    EXPECT_NE(otherInfo->getExtDatas()->get(1)->getCritical(), 0);
    // An index equal to the size is one past the last entry and gives null.
    EXPECT_EQ(otherInfo->getExtDatas()->get(otherInfo->getExtDatas()->getSize()), nullptr);
    expectSealExact(other.get(), nullptr, "seal_data_v4.der");
}

TEST(SealCorpus, SignedValueV4DetectsItsVersionAndFields)
{
    const Bytes bytes = sealtest::corpusBytes("ses/signed_value_v4.dat");
    // The parser returns a raw pointer that the caller owns, hence the unique_ptr.
    std::unique_ptr<SESVersionHolder> holder(VersionParser::parseSES_SignatureVersion(bytes));
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->getVersion(), 4);
    // The holder creates the object on request and hands out the same pointer each time. The test
    // does not delete it, so the holder should stay alive as long as the value is in use.
    SES *value = holder->getSESObject();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(holder->getSESObject(), value) << "made once";
    ASSERT_NE(dynamic_cast<SES_Signature_V4 *>(value), nullptr);
    EXPECT_EQ(length(value->getCert()), 528u);
    EXPECT_EQ(oidText(value->getSignatureAlgID()), "1.2.156.10197.1.501");
    EXPECT_EQ(length(value->getSignature()), 72u);
    EXPECT_FALSE(value->getTimeStamp());

    const TBS_Sign *toSign = value->getToSign();
    ASSERT_NE(toSign, nullptr);
    EXPECT_EQ(number(toSign->getVersion()), 4);
    EXPECT_EQ(text(toSign->getTimeInfo()), "20201012111403Z");
    EXPECT_EQ(length(toSign->getDataHash()), 32u);
    EXPECT_EQ(text(toSign->getPropertyInfo()), "/Doc_0/Signs/Sign_0/Signature.xml");
    // A static_cast is enough here: the value was shown to be a version 4 object above, and such
    // an object keeps only a version 4 to-be-signed part.
    EXPECT_EQ(static_cast<const TBS_Sign_V4 *>(toSign)->getExtDatas(), nullptr);
    const SESeal *seal = toSign->getEseal();
    ASSERT_NE(seal, nullptr);
    EXPECT_EQ(text(seal->getEsealInfo()->getEsID()), "51f044b76510434e9bc67a1185c2fba5");
    // The seal inside the signed value is the corpus seal file, byte for byte.
    EXPECT_EQ(seal->getOriginalDer(), sealtest::corpusBytes("ses/seal_v4.esl"));
    expectSignedValueExact(value, "signed_value_v4.dat");
}

// The message built from package and entry is attached to every check, as a failure inside the
// loop would otherwise not tell which row it came from. A failing ASSERT ends the test and leaves
// the remaining rows unchecked.
TEST(SealCorpus, SignedValuesInsideThePackagesDetectTheirVersion)
{
    for (const SignedValueFile &file : kSignedValues) {
        const std::string where = std::string(file.ofd) + " " + file.entry;
        const Bytes bytes = sealtest::zipEntry(file.ofd, file.entry);
        ASSERT_FALSE(bytes.empty()) << where;
        std::unique_ptr<SESVersionHolder> holder(VersionParser::parseSES_SignatureVersion(bytes));
        ASSERT_NE(holder, nullptr) << where;
        EXPECT_EQ(holder->getVersion(), file.version) << where;
        SES *value = holder->getSESObject();
        ASSERT_NE(value, nullptr) << where;
        if (file.version == 1)
            EXPECT_NE(dynamic_cast<SES_Signature_V1 *>(value), nullptr) << where;
        else
            EXPECT_NE(dynamic_cast<SES_Signature_V4 *>(value), nullptr) << where;

        const TBS_Sign *toSign = value->getToSign();
        ASSERT_NE(toSign, nullptr) << where;
        // The version INTEGER inside the to-be-signed part has to agree with the detected version,
        // which comes from the number of elements. These are two independent sources.
        EXPECT_EQ(number(toSign->getVersion()), file.version) << where;
        EXPECT_FALSE(text(toSign->getPropertyInfo()).empty()) << where;
        EXPECT_EQ(length(toSign->getDataHash()), 32u) << where;
        // Only a lower bound, because the encoded length differs between signatures: the corpus
        // seals above have 71 and 72 bytes.
        EXPECT_EQ(length(value->getSignature()) >= 64, true) << where;
        const SES_SealInfo *info = toSign->getEseal()->getEsealInfo();
        ASSERT_NE(info, nullptr) << where;
        EXPECT_EQ(text(info->getHeader()->getId()), "ES") << where;
        EXPECT_FALSE(text(info->getProperty()->getName()).empty()) << where;
        EXPECT_FALSE(text(info->getPicture()->getType()).empty()) << where;
        EXPECT_GT(length(info->getPicture()->getData()), 100u) << where;
        expectSignedValueExact(value, where);
    }
}

TEST(SealCorpus, Version1SignedValueKeepsItsSignerInTheToBeSignedPart)
{
    const Bytes bytes = sealtest::zipEntry("ofd/seal_v1_outlines.ofd", "Doc_0/Signs/Sign_0/SignedValue.dat");
    std::unique_ptr<SESVersionHolder> holder(VersionParser::parseSES_SignatureVersion(bytes));
    ASSERT_NE(holder, nullptr);
    SES *value = holder->getSESObject();
    ASSERT_NE(value, nullptr);
    EXPECT_FALSE(value->getCert()) << "version 1 has no certificate in the signed value";
    EXPECT_FALSE(value->getSignatureAlgID());
    // In version 1 the signer's certificate and algorithm belong to the to-be-signed part, so they
    // are reachable only through the concrete type and not through the getters of the signed
    // value.
    auto toSign = dynamic_cast<const TBS_Sign_V1 *>(value->getToSign());
    ASSERT_NE(toSign, nullptr);
    EXPECT_EQ(length(toSign->getCert()), 1063u);
    EXPECT_EQ(oidText(toSign->getSignatureAlgorithm()), "1.2.156.10197.1.501");
    // Version 1 stores the time as a BIT STRING, unlike the time types used in version 4.
    EXPECT_EQ(ASN1_STRING_type(toSign->getTimeInfo().get()), V_ASN1_BIT_STRING);
    EXPECT_EQ(text(toSign->getPropertyInfo()), "/Doc_0/Signs/Sign_0/Signature.xml");
    auto seal = dynamic_cast<const SESeal_V1 *>(toSign->getEseal());
    ASSERT_NE(seal, nullptr);
    EXPECT_EQ(text(seal->getEsealInfo()->getEsID()), "esID");
    ASSERT_NE(seal->getSignInfo(), nullptr);
    EXPECT_EQ(length(seal->getSignInfo()->getCert()), 1063u);
    // The package's seal file is the seal inside the signed value.
    EXPECT_EQ(seal->getOriginalDer(), sealtest::zipEntry("ofd/seal_v1_outlines.ofd", "Doc_0/Signs/Sign_0/Seal.esl"));
}

TEST(SealCorpus, DamagedSignedValuesNeverCrash)
{
    const Bytes bytes = sealtest::corpusBytes("ses/signed_value_v4.dat");
    // Truncations: each shorter value is no DER sequence, so a holder without an object.
    for (size_t size = 1; size < bytes.size(); size += 211) {
        std::unique_ptr<SESVersionHolder> holder(
            VersionParser::parseSES_SignatureVersion(Bytes(bytes.begin(), bytes.begin() + size)));
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->getSESObject(), nullptr) << size;
        // Version 4 is also the answer for input that cannot be read, so the version alone does
        // not prove that an object exists.
        EXPECT_EQ(holder->getVersion(), 4);
    }
    // Flipped bytes in the headers of every level: whatever parses is walked, nothing crashes.
    for (size_t position = 0; position < 140; ++position) {
        // On an identifier octet such as 0x30 these masks give 0x31 (another tag number), 0x10 (no
        // longer constructed), 0xB0 (another class) and 0xCF (all bits inverted). On a length
        // octet 0x80 switches between the short and the long form. With 140 positions this makes
        // 560 damaged inputs.
        for (unsigned char mask : {0x01, 0x20, 0x80, 0xFF}) {
            Bytes damaged = bytes;
            damaged[position] ^= mask;
            std::unique_ptr<SESVersionHolder> holder(VersionParser::parseSES_SignatureVersion(damaged));
            SES *value = holder->getSESObject();
            if (value == nullptr)
                continue;
            // The result is dropped on purpose, as damaged input has no expected encoding. The
            // call only makes the encoder visit whatever fields were read. Each level below may be
            // null on its own, so each is tested before going deeper.
            value->getDerEncoded();
            if (const TBS_Sign *toSign = value->getToSign()) {
                toSign->getDerEncoded();
                if (const SESeal *seal = toSign->getEseal())
                    if (const SES_SealInfo *info = seal->getEsealInfo())
                        info->getDerEncoded();
            }
        }
    }
}
