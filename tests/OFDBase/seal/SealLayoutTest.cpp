// The positional layouts of the seal structures on small fixtures: version detection by element count,
// elements of the wrong type leaving only their own field empty, the header's defaults, optional and tagged
// elements, certificate lists, extension data, and the setters.

#include "SealTestSupport.h"

#include "SES/V1/SES_Signature_V1.h"
#include "SES/V4/SES_Signature_V4.h"
#include "SES/VersionParser.h"

#include <gtest/gtest.h>

using namespace ofd;
using sealtest::Bytes;
using sealtest::hex;
namespace der = sealtest::der;

namespace {

// The object identifier of an SM2 signature over an SM3 digest, used wherever a fixture needs an
// algorithm.
const char kSm2WithSm3[] = "1.2.156.10197.1.501";

std::string text(const ASN1String &value)
{
    return ASN1Utils::asn1StringStToString(value);
}

// Gives -1 for an absent field, so that it cannot be mistaken for a stored zero.
long number(const ASN1String &value)
{
    return value ? ASN1_INTEGER_get(value.get()) : -1;
}

// Reads the bytes as a SEQUENCE and hands it to the factory of T; a null result means that one of
// the two steps refused the input. The sequence is gone when this returns, so the structures must
// not depend on it.
template <typename T>
std::shared_ptr<T> parse(const Bytes &bytes)
{
    auto sequence = ASN1Sequence::getInstance(bytes);
    return sequence ? T::createInstance(sequence.get()) : nullptr;
}

// Elements in order: ID, version, vendor ID. Version 1 fixtures have to pass 1, because the
// default is 4.
Bytes header(int version = 4) { return der::seq({der::ia5("ES"), der::integer(version), der::ia5("Vendor")}); }
Bytes picture() { return der::seq({der::ia5("PNG"), der::octets("picture"), der::integer(40), der::integer(40)}); }

// Elements in order: type, name, list type, list, then the dates of creation, start and end, which
// share one value. The list type, list and date come in already encoded, so a test can put an
// element of the wrong type in their places.
Bytes propertyV4(const Bytes &certListType, const Bytes &certList, const Bytes &date)
{
    std::vector<Bytes> elements{der::integer(1), der::utf8("Seal"), certListType, certList, date, date, date};
    return der::seq(elements);
}

// Four elements: seal information, maker's certificate, algorithm and signature. The argument
// becomes a fifth element of the seal information, the place of the extension data; empty bytes
// mean that there is none.
Bytes sealV4(const Bytes &sealInfoExtra = {})
{
    std::vector<Bytes> info{header(), der::ia5("esID"),
                            propertyV4(der::integer(1), der::seq({der::octets("certificate")}),
                                       der::generalizedTime("20200422020900Z")),
                            picture()};
    if (!sealInfoExtra.empty())
        info.push_back(sealInfoExtra);
    return der::seq({der::seq(info), der::octets("maker certificate"), der::oid(kSm2WithSm3), der::bits({1, 2, 3})});
}

// Five elements: version, seal, time, data hash and property information. Extra elements follow
// them, so the first one lands in the sixth place, where extension data is expected.
Bytes toSignV4(const std::vector<Bytes> &extra = {})
{
    std::vector<Bytes> elements{der::integer(4), sealV4(), der::generalizedTime("20201012111403Z"),
                                der::bits(Bytes(32, 0xAB)), der::ia5("/Doc_0/Signs/Sign_0/Signature.xml")};
    elements.insert(elements.end(), extra.begin(), extra.end());
    return der::seq(elements);
}

// Version 1 has only two outer elements, because the maker's certificate, algorithm and signature
// are nested in the second. Its properties have no list type: the certificate list comes right
// after the name, followed by dates in UTCTime.
Bytes sealV1()
{
    const Bytes property = der::seq({der::integer(1), der::utf8("Seal"), der::seq({der::octets("certificate")}),
                                     der::utcTime("200422021807Z"), der::utcTime("200422021807Z"),
                                     der::utcTime("220422021807Z")});
    const Bytes info = der::seq({header(1), der::ia5("esID"), property, picture()});
    const Bytes signInfo = der::seq({der::octets("maker certificate"), der::oid(kSm2WithSm3), der::bits({9, 9})});
    return der::seq({info, signInfo});
}

// The signer's certificate and algorithm close the to-be-signed part here, whereas version 4 has
// them next to it. The time is passed in already encoded so that tests can vary its type.
Bytes toSignV1(const Bytes &time)
{
    return der::seq({der::integer(1), sealV1(), time, der::bits(Bytes(32, 0xCD)), der::ia5("/Doc_0/Signature.xml"),
                     der::octets("signer certificate"), der::oid(kSm2WithSm3)});
}

// Takes ownership of the raw pointer from the parser. The result is null for empty input, as a
// test below shows.
std::unique_ptr<SESVersionHolder> holderOf(const Bytes &bytes)
{
    return std::unique_ptr<SESVersionHolder>(VersionParser::parseSES_SignatureVersion(bytes));
}

}  // namespace

// Exactly two elements mean version 1, and the other counts tried here mean version 4. An object
// of version 4 needs at least four elements, so the rows with one and three report version 4
// without an object. The fifth place is the optional time stamp, and further elements do not
// prevent the object from being made.
TEST(SealLayout, VersionFollowsTheElementCount)
{
    const Bytes toSign = toSignV4();
    const Bytes cert = der::octets("certificate");
    const Bytes alg = der::oid(kSm2WithSm3);
    const Bytes signature = der::bits({1, 2});
    struct Case {
        std::vector<Bytes> elements;
        int version;
        bool hasObject;
    } cases[] = {
        {{toSign}, 4, false},
        {{der::seq({der::integer(1), sealV1()}), signature}, 1, true},
        {{toSign, cert, alg}, 4, false},
        {{toSign, cert, alg, signature}, 4, true},
        {{toSign, cert, alg, signature, der::bits({7})}, 4, true},
        {{toSign, cert, alg, signature, der::bits({7}), der::integer(6)}, 4, true},
        {{toSign, cert, alg, signature, der::bits({7}), der::integer(6), der::integer(7)}, 4, true},
    };
    for (const Case &c : cases) {
        auto holder = holderOf(der::seq(c.elements));
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->getVersion(), c.version) << c.elements.size() << " elements";
        SES *value = holder->getSESObject();
        EXPECT_EQ(value != nullptr, c.hasObject) << c.elements.size() << " elements";
        // Asking again returns the same pointer, and null stays null in the rows without an
        // object.
        EXPECT_EQ(holder->getSESObject(), value);
        if (value != nullptr) {
            EXPECT_EQ(dynamic_cast<SES_Signature_V1 *>(value) != nullptr, c.version == 1);
            EXPECT_EQ(dynamic_cast<SES_Signature_V4 *>(value) != nullptr, c.version == 4);
        }
    }
}

TEST(SealLayout, EmptyOrNonDerBytes)
{
    // Empty input is the one case in this test without a holder; unreadable bytes still get one.
    EXPECT_EQ(VersionParser::parseSES_SignatureVersion(Bytes{}), nullptr);
    // In order: a BOOLEAN whose length of 2 exceeds the single byte left, an OCTET STRING that
    // merely contains a SEQUENCE, a SEQUENCE of indefinite length, which BER permits but DER does
    // not, and a SEQUENCE without elements.
    for (const Bytes &bytes : {hex("01 02 03"), hex("04 02 30 00"), hex("30 80 30 00 00 00"), hex("30 00")}) {
        auto holder = holderOf(bytes);
        ASSERT_NE(holder, nullptr);
        EXPECT_EQ(holder->getVersion(), 4);
        EXPECT_EQ(holder->getSESObject(), nullptr);
    }
    // The unary plus turns each lambda into a plain function pointer. The lambdas have distinct
    // types, so the list could not be deduced without it.
    for (auto create : {+[](ASN1Sequence *s) { return SESeal_V4::createInstance(s) != nullptr; },
                        +[](ASN1Sequence *s) { return SESeal_V1::createInstance(s) != nullptr; },
                        +[](ASN1Sequence *s) { return SES_Header::createInstance(s) != nullptr; },
                        +[](ASN1Sequence *s) { return TBS_Sign_V4::createInstance(s) != nullptr; }}) {
        // A null pointer and a SEQUENCE without elements are both refused, in contrast to the two
        // NULL elements below.
        EXPECT_FALSE(create(nullptr));
        EXPECT_FALSE(create(ASN1Sequence::getInstance(hex("30 00")).get()));
        // Elements of no expected type leave every field empty but still make an object.
        EXPECT_TRUE(create(ASN1Sequence::getInstance(hex("30 04 05 00 05 00")).get()));
    }
    // The overload that takes bytes returns null when they are not a SEQUENCE.
    EXPECT_EQ(SESeal_V4::createInstance(hex("04 00")), nullptr);
}

TEST(SealLayout, WrongElementTypesLeaveOnlyTheirFieldsEmpty)
{
    // Signed value of version 4 whose certificate is an IA5String: only the certificate is missing.
    auto holder = holderOf(der::seq({toSignV4(), der::ia5("not a certificate"), der::oid(kSm2WithSm3),
                                     der::bits({1, 2})}));
    SES *value = holder->getSESObject();
    ASSERT_NE(value, nullptr);
    // The element is skipped but still takes up its place, so the algorithm and signature after it
    // are read from their usual positions.
    EXPECT_FALSE(value->getCert());
    EXPECT_EQ(ASN1Utils::ASN1ObjectToString(value->getSignatureAlgID().get()), kSm2WithSm3);
    EXPECT_EQ(ASN1Utils::asn1OctetStringToVector(value->getSignature()), hex("01 02"));
    ASSERT_NE(value->getToSign(), nullptr);

    // A version-1 signed value whose first element is not a SEQUENCE still has its signature.
    auto v1 = holderOf(der::seq({der::integer(5), der::bits({4, 5})}));
    // Two elements are enough for version 1, whatever their types are.
    ASSERT_EQ(v1->getVersion(), 1);
    ASSERT_NE(v1->getSESObject(), nullptr);
    EXPECT_EQ(v1->getSESObject()->getToSign(), nullptr);
    EXPECT_EQ(ASN1Utils::asn1OctetStringToVector(v1->getSESObject()->getSignature()), hex("04 05"));

    // Seal properties: name as PrintableString, dates as UTCTime in version 4.
    auto property = parse<SES_ESPropertyInfo_V4>(der::seq({der::integer(2), der::printable("Seal"), der::integer(1),
                                                           der::seq({der::octets("c")}), der::utcTime("200422021807Z"),
                                                           der::utcTime("200422021807Z"), der::utcTime("220422021807Z")}));
    // Two kinds of field are refused at once: version 4 takes the name only as UTF8String and the
    // dates only as GeneralizedTime. The type and the certificate list between them are still
    // read.
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(number(property->getType()), 2);
    EXPECT_FALSE(property->getName());
    EXPECT_NE(property->getV4CertList(), nullptr);
    EXPECT_FALSE(property->getCreateDate());
    EXPECT_FALSE(property->getValidStart());
    EXPECT_FALSE(property->getValidEnd());

    // Version 1 takes the name only from a UTF8String.
    auto propertyV1 = parse<SES_ESPropertyInfo_V1>(der::seq({der::integer(1), der::ia5("Seal")}));
    ASSERT_NE(propertyV1, nullptr);
    EXPECT_FALSE(propertyV1->getName());
    EXPECT_FALSE(propertyV1->getCreateDate()) << "missing trailing elements stay empty";

    // A nested SEQUENCE that does not parse leaves its field empty: the picture's content is damaged.
    Bytes brokenPicture = hex("30 05 16 09 50 4E 47");  // the IA5String claims more than the sequence holds
    // The picture's own length of 5 is correct, so the outer SEQUENCE parses. Only inside it does
    // the IA5String claim 9 bytes where 3 are left, and that shows when the picture is opened.
    auto info = parse<SES_SealInfo_V4>(der::seq({header(), der::ia5("esID"), der::seq({der::integer(1)}),
                                                 brokenPicture}));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->getPicture(), nullptr);
    EXPECT_NE(info->getHeader(), nullptr);
    EXPECT_NE(info->getProperty(), nullptr);
}

TEST(SealLayout, HeaderKeepsItsDefaults)
{
    // A header built without input already has its ID and version; only the vendor ID starts
    // empty.
    SES_Header defaults;
    EXPECT_EQ(text(defaults.getId()), "ES");
    EXPECT_EQ(number(defaults.getVersion()), 4);
    EXPECT_FALSE(defaults.getVid());

    // The ID is missing: the INTEGER sits in its place, so ID stays "ES" and version stays 4.
    auto header = parse<SES_Header>(der::seq({der::integer(1), der::ia5("Vendor")}));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(text(header->getId()), "ES");
    EXPECT_EQ(number(header->getVersion()), 4);
    EXPECT_FALSE(header->getVid()) << "the vendor text sits in the version's place";
    // Defaults are written like values that were read, while the empty vendor ID is left out. The
    // result is a two-element header that differs from the input.
    EXPECT_EQ(header->getDerEncoded(), der::seq({der::ia5("ES"), der::integer(4)}));
    EXPECT_NE(header->getDerEncoded(), header->getOriginalDer());
}

TEST(SealLayout, Version1TimeMustBeABitString)
{
    auto toSign = parse<TBS_Sign_V1>(toSignV1(der::generalizedTime("20200125073156Z")));
    ASSERT_NE(toSign, nullptr);
    // A GeneralizedTime is refused here although version 4 requires one. The fields after it keep
    // their places and are read as usual.
    EXPECT_FALSE(toSign->getTimeInfo());
    EXPECT_EQ(ASN1Utils::asn1OctetStringToVector(toSign->getDataHash()).size(), 32u);
    EXPECT_EQ(text(toSign->getPropertyInfo()), "/Doc_0/Signature.xml");
    EXPECT_NE(toSign->getDerEncoded(), toSign->getOriginalDer()) << "the re-encoding lacks the time";
    // The expected bytes have six elements instead of seven: an empty field is skipped by the
    // encoder, with no placeholder.
    EXPECT_EQ(toSign->getDerEncoded(),
              der::seq({der::integer(1), sealV1(), der::bits(Bytes(32, 0xCD)), der::ia5("/Doc_0/Signature.xml"),
                        der::octets("signer certificate"), der::oid(kSm2WithSm3)}));

    // With a BIT STRING as time every element is taken, so the encoding has to match the input
    // exactly.
    const Bytes exact = toSignV1(der::bits({'2', '0', '2', '0'}));
    auto good = parse<TBS_Sign_V1>(exact);
    ASSERT_NE(good, nullptr);
    EXPECT_EQ(good->getDerEncoded(), exact);
    // Interface operations that version 1 does not have.
    EXPECT_EQ(good->setDataHash(Bytes{1}), 0);
    // The setter returns nothing, so only the unchanged text on the next line shows that the call
    // had no effect. The setter for the hash reports the same through its return value of 0.
    good->setPropertyInfo(std::string("ignored"));
    EXPECT_EQ(text(good->getPropertyInfo()), "/Doc_0/Signature.xml");
}

TEST(SealLayout, Version1CertificateListNeedsElements)
{
    // The third element is a SEQUENCE of the right type but without entries.
    const Bytes withEmptyList = der::seq({der::integer(1), der::utf8("Seal"), der::seq({}),
                                          der::utcTime("200422021807Z")});
    auto property = parse<SES_ESPropertyInfo_V1>(withEmptyList);
    ASSERT_NE(property, nullptr);
    EXPECT_EQ(property->getV1CertList(), nullptr);
    // The empty list leaves its field null yet uses up its position, so the date is still found in
    // the fourth place.
    EXPECT_EQ(text(property->getCreateDate()), "200422021807Z");
    // The empty SEQUENCE is not written back, which makes the encoding one element shorter than
    // the input.
    EXPECT_EQ(property->getDerEncoded(),
              der::seq({der::integer(1), der::utf8("Seal"), der::utcTime("200422021807Z")}));
}

TEST(SealLayout, Version4OptionalElements)
{
    const Bytes base = toSignV4();
    // The fifth element is a bare BIT STRING, the form in which a time stamp is recognised.
    const Bytes untagged = der::seq({base, der::octets("c"), der::oid(kSm2WithSm3), der::bits({1}), der::bits({7, 7})});
    auto holder = holderOf(untagged);
    ASSERT_NE(holder->getSESObject(), nullptr);
    EXPECT_EQ(ASN1Utils::asn1OctetStringToVector(holder->getSESObject()->getTimeStamp()), hex("07 07"));
    EXPECT_EQ(holder->getSESObject()->getDerEncoded(), untagged);

    // The same time stamp inside a context tag [0] is not recognised. It does not make parsing
    // fail, but the field stays empty and the re-encoding loses the element, so its bytes no
    // longer equal the input.
    const Bytes tagged = der::seq({base, der::octets("c"), der::oid(kSm2WithSm3), der::bits({1}),
                                   der::contextTag(0, der::bits({7, 7}))});
    auto taggedHolder = holderOf(tagged);
    ASSERT_NE(taggedHolder->getSESObject(), nullptr);
    EXPECT_FALSE(taggedHolder->getSESObject()->getTimeStamp());
    EXPECT_EQ(taggedHolder->getSESObject()->getDerEncoded(),
              der::seq({base, der::octets("c"), der::oid(kSm2WithSm3), der::bits({1})}));

    // Extension data of the to-be-signed part: taken as an untagged SEQUENCE only.
    const Bytes extension = der::seq({der::oid("1.2.3.4"), der::boolean(true), der::octets("value")});
    auto withList = parse<TBS_Sign_V4>(toSignV4({der::seq({extension})}));
    ASSERT_NE(withList, nullptr);
    ASSERT_NE(withList->getExtDatas(), nullptr);
    EXPECT_EQ(withList->getExtDatas()->getSize(), 1);
    EXPECT_EQ(withList->getDerEncoded(), withList->getOriginalDer());
    // Two forms that are skipped: the list under a context tag and the list inside an OCTET
    // STRING. The second form is accepted in the seal information, so the two places follow
    // different rules. The re-encoding then equals the part without any extra element.
    for (const Bytes &other : {der::contextTag(0, der::seq({extension})), der::octets(der::seq({extension}))}) {
        auto skipped = parse<TBS_Sign_V4>(toSignV4({other}));
        ASSERT_NE(skipped, nullptr);
        EXPECT_EQ(skipped->getExtDatas(), nullptr);
        EXPECT_EQ(skipped->getDerEncoded(), base);
    }

    // This part ends after the fourth element. The UTCTime in the third place is refused, and the
    // hash behind it is still read.
    auto utcTime = parse<TBS_Sign_V4>(der::seq({der::integer(4), sealV4(), der::utcTime("201012111403Z"),
                                                der::bits({1})}));
    ASSERT_NE(utcTime, nullptr);
    EXPECT_FALSE(utcTime->getTimeInfo());
    EXPECT_EQ(ASN1Utils::asn1OctetStringToVector(utcTime->getDataHash()), hex("01"));
}

TEST(SealLayout, CertificateListFormFollowsItsType)
{
    const Bytes twoCertificates = der::seq({der::octets("first"), der::octets("second")});
    const Bytes date = der::generalizedTime("20200422020900Z");

    // Type 1 reads the entries as certificates; the digest form stays null.
    auto certs = parse<SES_ESPropertyInfo_V4>(propertyV4(der::integer(1), twoCertificates, date));
    ASSERT_NE(certs, nullptr);
    ASSERT_NE(certs->getV4CertList(), nullptr);
    ASSERT_NE(certs->getV4CertList()->getCerts(), nullptr);
    EXPECT_EQ(certs->getV4CertList()->getCerts()->getCertInfoList().size(), 2u);
    EXPECT_EQ(certs->getV4CertList()->getCertDigestList(), nullptr);
    EXPECT_EQ(certs->getDerEncoded(), certs->getOriginalDer());

    // Type 2 reads the same list as digests. Its entries are OCTET STRINGs and not SEQUENCEs, so
    // none is kept, but the list object itself exists and is empty.
    auto digestsOfOctets = parse<SES_ESPropertyInfo_V4>(propertyV4(der::integer(2), twoCertificates, date));
    ASSERT_NE(digestsOfOctets->getV4CertList(), nullptr);
    ASSERT_NE(digestsOfOctets->getV4CertList()->getCertDigestList(), nullptr);
    EXPECT_TRUE(digestsOfOctets->getV4CertList()->getCertDigestList()->getCertDigestList().empty());
    EXPECT_EQ(digestsOfOctets->getV4CertList()->getCerts(), nullptr);

    // A type other than 1 and 2 names no form, so the whole list is dropped.
    EXPECT_EQ(parse<SES_ESPropertyInfo_V4>(propertyV4(der::integer(3), twoCertificates, date))->getV4CertList(),
              nullptr);
    // The type is text instead of an INTEGER and therefore absent. Without it the list has no
    // known form and stays null, but the dates behind it are still read.
    auto noType = parse<SES_ESPropertyInfo_V4>(propertyV4(der::utf8("1"), twoCertificates, date));
    EXPECT_EQ(noType->getV4CertList(), nullptr);
    EXPECT_EQ(text(noType->getCreateDate()), "20200422020900Z");

    // Digests: one with a PrintableString type, one with an IA5String type (kept without its type).
    const Bytes digests = der::seq({der::seq({der::printable("SM3"), der::octets(Bytes(32, 1))}),
                                    der::seq({der::ia5("SM3"), der::octets(Bytes(32, 2))}), der::integer(9)});
    auto digestList = parse<SES_ESPropertyInfo_V4>(propertyV4(der::integer(2), digests, date));
    const CertDigestList *list = digestList->getV4CertList()->getCertDigestList();
    ASSERT_NE(list, nullptr);
    // Two of the three elements become entries: the INTEGER at the end is skipped. The entry with
    // the IA5String is kept with its value and merely lacks its type.
    ASSERT_EQ(list->getCertDigestList().size(), 2u);
    EXPECT_EQ(text(list->getCertDigestList()[0]->getType()), "SM3");
    EXPECT_FALSE(list->getCertDigestList()[1]->getType());
    EXPECT_EQ(ASN1Utils::asn1OctetStringToVector(list->getCertDigestList()[1]->getValue()), Bytes(32, 2));
    // An empty type gives null even though the list itself is readable.
    EXPECT_EQ(SES_CertList::createInstance(ASN1String(), ASN1Sequence::getInstance(digests).get()), nullptr);
}

TEST(SealLayout, ExtensionData)
{
    const Bytes critical = der::seq({der::oid("1.2.156.112600.7.2"), der::boolean(true), der::octets("v")});
    auto extension = parse<ExtData>(critical);
    ASSERT_NE(extension, nullptr);
    // Compared with zero and not with one, as any other number stands for TRUE.
    EXPECT_NE(extension->getCritical(), 0);
    EXPECT_EQ(extension->getDerEncoded(), critical);

    // The flag left out (DER omits a FALSE default): the value sits where the flag belongs.
    auto withoutFlag = parse<ExtData>(der::seq({der::oid("1.2.156.112600.7.1"), der::octets("v")}));
    ASSERT_NE(withoutFlag, nullptr);
    // The OCTET STRING is in the second place, where only a BOOLEAN is accepted, so the flag stays
    // 0. The third place does not exist, so the value is empty.
    EXPECT_EQ(withoutFlag->getCritical(), 0);
    EXPECT_FALSE(withoutFlag->getExtnValue());
    // The encoder writes the flag even when it is FALSE, and the value that was not read is
    // missing from the result.
    EXPECT_EQ(withoutFlag->getDerEncoded(), der::seq({der::oid("1.2.156.112600.7.1"), der::boolean(false)}));

    // The list in the seal information: as an OCTET STRING wrapping the SEQUENCE OF, or the SEQUENCE OF.
    const Bytes list = der::seq({critical, der::seq({der::oid("1.2.3"), der::boolean(false), der::octets("w")})});
    // The seal information accepts the extension list in two forms, and both must give the same
    // entries.
    auto wrapped = parse<SESeal_V4>(sealV4(der::octets(list)));
    auto plain = parse<SESeal_V4>(sealV4(list));
    ASSERT_NE(wrapped, nullptr);
    ASSERT_NE(plain, nullptr);
    const ExtensionDatas *fromOctets = wrapped->getEsealInfo()->getExtDatas();
    const ExtensionDatas *fromSequence = plain->getEsealInfo()->getExtDatas();
    ASSERT_NE(fromOctets, nullptr);
    ASSERT_NE(fromSequence, nullptr);
    EXPECT_EQ(fromOctets->getSize(), 2);
    // The wrapper is not remembered, so both forms encode to the same SEQUENCE OF. Only a seal
    // that held the plain form gives back its input bytes.
    EXPECT_EQ(fromOctets->getDerEncoded(), fromSequence->getDerEncoded());
    EXPECT_EQ(fromSequence->getDerEncoded(), list);
    EXPECT_EQ(plain->getDerEncoded(), sealV4(list));
    EXPECT_NE(wrapped->getDerEncoded(), sealV4(der::octets(list))) << "comes back as the SEQUENCE OF";
    // Valid indexes run from 0 to size minus 1; here 2 is one past the end, and negative indexes
    // give null as well.
    EXPECT_EQ(fromOctets->get(2), nullptr);
    EXPECT_EQ(fromOctets->get(-1), nullptr);

    // Any other element there leaves the field empty; an OCTET STRING that is no list gives an empty list.
    EXPECT_EQ(parse<SESeal_V4>(sealV4(der::integer(1)))->getEsealInfo()->getExtDatas(), nullptr);
    auto notAList = parse<SESeal_V4>(sealV4(der::octets("x")));
    ASSERT_NE(notAList, nullptr);
    const ExtensionDatas *empty = notAList->getEsealInfo()->getExtDatas();
    // An unreadable OCTET STRING gives an object with size 0 and not null. Callers therefore have
    // to look at the size and not just at the pointer.
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->getSize(), 0);
    EXPECT_EQ(ExtensionDatas::createInstance(nullptr), nullptr);
}

TEST(SealLayout, SettersCopyAndKeepTheirOwnVersion)
{
    auto value = SES_Signature_V4();
    // A part of the wrong version is dropped without any report, as the setter returns nothing.
    value.setToSign(parse<TBS_Sign_V1>(toSignV1(der::bits({1}))));
    EXPECT_EQ(value.getToSign(), nullptr) << "a version-1 part is not kept by version 4";
    value.setToSign(parse<TBS_Sign_V4>(toSignV4()));
    EXPECT_NE(value.getToSign(), nullptr);

    // Bytes are written into the present value, which keeps its type.
    EXPECT_EQ(value.setSignature(Bytes{1, 2}), 0) << "an empty field stays empty";
    EXPECT_FALSE(value.getSignature());
    ASN1String bits(ASN1Utils::vectorToAsn1BitString({9}));
    value.setSignature(bits);
    // The caller's handle is released before the field is used again, so the field has to stay
    // valid without it.
    bits.reset();
    EXPECT_EQ(value.setSignature(Bytes{1, 2}), 1);
    // The bytes passed in carry no type, so the field must still be the BIT STRING that was set
    // before.
    EXPECT_EQ(ASN1_STRING_type(value.getSignature().get()), V_ASN1_BIT_STRING);
    EXPECT_EQ(ASN1Utils::asn1OctetStringToVector(value.getSignature()), hex("01 02"));
    // Setting an empty value clears the field.
    value.setSignature(ASN1String());
    EXPECT_FALSE(value.getSignature());

    SESeal_V1 sealV1Object;
    sealV1Object.seteSealInfo(std::make_shared<SES_SealInfo_V4>());
    EXPECT_EQ(sealV1Object.getEsealInfo(), nullptr) << "version 1 takes its information through setEsealInfo";
    SESeal_V4 sealV4Object;
    // Version 4 takes its information through this setter, but only in the version 4 type; the
    // version 1 object leaves the field null.
    sealV4Object.seteSealInfo(std::make_shared<SES_SealInfo_V1>());
    EXPECT_EQ(sealV4Object.getEsealInfo(), nullptr);
    sealV4Object.seteSealInfo(std::make_shared<SES_SealInfo_V4>());
    EXPECT_NE(sealV4Object.getEsealInfo(), nullptr);

    SES_SealInfo_V4 info;
    // The seal information applies the same rule one level down: properties of version 1 are not
    // kept by information of version 4.
    info.setProperty(std::make_shared<SES_ESPropertyInfo_V1>());
    EXPECT_EQ(info.getProperty(), nullptr);
    // Unlike the byte setter used for the signature above, this one fills an empty field and
    // creates an IA5String for it.
    info.setEsID(std::string("esID"));
    EXPECT_EQ(ASN1_STRING_type(info.getEsID().get()), V_ASN1_IA5STRING);
    EXPECT_EQ(text(info.getEsID()), "esID");

    SES_Header header;
    header.setVersion(1);
    header.setVid(std::string("Vendor"));
    // The ID was never set, so its default "ES" is encoded together with the two fields that were.
    EXPECT_EQ(header.getDerEncoded(), der::seq({der::ia5("ES"), der::integer(1), der::ia5("Vendor")}));
    EXPECT_EQ(header.getDerEncoded(), header.getDerEncoded()) << "encoding twice gives the same bytes";

    SES_ESPropertyInfo_V1 property;
    property.setType(3);
    property.setName(std::string("Seal"));
    EXPECT_EQ(ASN1_STRING_type(property.getName().get()), V_ASN1_IA5STRING);
    EXPECT_EQ(property.getDerEncoded(), der::seq({der::integer(3), der::ia5("Seal")}));

    // Structures built from fields encode like parsed ones.
    auto parsedPicture = parse<SES_ESPictrueInfo>(picture());
    ASSERT_NE(parsedPicture, nullptr);
    // Type and data come from the parsed picture, while width and height start empty.
    SES_ESPictrueInfo built(parsedPicture->getType(), parsedPicture->getData(), ASN1String(), ASN1String());
    parsedPicture.reset();  // the built structure holds its own copies
    // The numeric setters create the INTEGER in a field that was empty. With both set, all four
    // elements are present and the encoding equals the fixture.
    built.setWidth(40L);
    built.setHeight(40L);
    EXPECT_EQ(built.getDerEncoded(), picture());
}
