// The ASN.1 and DER toolkit: records, decoded sequences, tagged objects, attribute sets, algorithm
// identifiers, DER encoders, conversions and Base64, on small vectors and the corpus seals. Malformed input
// must give empty results and never crash (these tests also run under AddressSanitizer).

#include "SealTestSupport.h"

#include "common/ASN1Sequence.h"
#include "common/ASN1SetEncodable.h"
#include "common/ASN1TaggedObject.h"
#include "common/ASN1Utils.h"
#include "common/AlgorithmIdentifier.h"
#include "common/Base64.h"
#include "common/DerEncoder.h"

#include <gtest/gtest.h>

#include <optional>

using namespace ofd;
using sealtest::Bytes;
using sealtest::hex;

namespace {

// A record with one field of each kind the engine's records use.
class TestRecord : public ASN1Object {
public:
    // Null until a test sets it. A null pointer field adds nothing to the encoding, unlike a
    // string that is present but empty, which is written as 04 00.
    ASN1Ptr<asn1_string_st> string;
    ASN1Ptr<asn1_object_st> object;
    // Optional, so that an absent flag differs from FALSE: absent writes nothing, while 0 writes
    // 01 01 00.
    std::optional<int> flag;
    // Shared, so a test can keep its own handle on the child and encode it separately from the
    // parent.
    std::shared_ptr<ASN1Object> child;

    // Lists the fields for the encoder. The order of these calls is the order of the elements
    // inside the SEQUENCE, so moving one changes the bytes that the tests below compare.
    void addASN1Primitive() const override
    {
        addASN1(string);
        addASN1(object);
        // Reading an empty optional is undefined behaviour, so this field needs its own check. The
        // pointer fields are handed over even when null, and nothing is written for them.
        if (flag)
            addASN1(*flag);
        addASN1(child.get());
    }
};

// Returns an owned OCTET STRING. ASN1_OCTET_STRING_set copies the bytes, so callers may pass a
// temporary list.
ASN1Ptr<asn1_string_st> octetString(const Bytes &bytes)
{
    ASN1Ptr<asn1_string_st> value(ASN1_OCTET_STRING_new());
    ASN1_OCTET_STRING_set(value.get(), bytes.data(), static_cast<int>(bytes.size()));
    return value;
}

// The second argument of OBJ_txt2obj, 1, accepts only the dotted number form and no OpenSSL names.
// The new object belongs to the returned pointer, which is null if the text cannot be read.
ASN1Ptr<asn1_object_st> oid(const char *text)
{
    return ASN1Ptr<asn1_object_st>(OBJ_txt2obj(text, 1));
}

// Decodes and encodes again for a byte comparison. A failed decode gives empty bytes, so a
// comparison with non-empty input fails cleanly and no null pointer is followed.
Bytes reencode(const Bytes &der)
{
    auto sequence = ASN1Sequence::getInstance(der);
    return sequence ? sequence->getDerEncoded() : Bytes{};
}

}  // namespace

TEST(Asn1Record, EncodesItsFieldsAsOneSequence)
{
    TestRecord empty;
    EXPECT_EQ(empty.getDerEncoded(), hex("30 00"));

    TestRecord octets;
    octets.string = octetString({1, 2, 3});
    // The length byte 05 counts the whole inner element: two header bytes, 04 03, and three
    // content bytes.
    EXPECT_EQ(octets.getDerEncoded(), hex("30 05 04 03 01 02 03"));

    TestRecord falseFlag;
    falseFlag.flag = 0;
    EXPECT_EQ(falseFlag.getDerEncoded(), hex("30 03 01 01 00")) << "a FALSE boolean is still written";
    TestRecord trueFlag;
    trueFlag.flag = 5;
    // DER has one encoding for TRUE, so the stored 5 is written as FF and its own value is lost.
    EXPECT_EQ(trueFlag.getDerEncoded(), hex("30 03 01 01 FF"));

    auto child = std::make_shared<TestRecord>();
    child->object = oid("1.2.156.10197.1.401");
    TestRecord parent;
    parent.string = octetString({});
    parent.child = child;
    // The child's OID takes 2 + 8 = 10 bytes (0A), so the child is 12 bytes with its header.
    // Adding the parent's empty string, 04 00, gives 14 (0E).
    EXPECT_EQ(parent.getDerEncoded(), hex("30 0E 04 00 30 0A 06 08 2A 81 1C CF 55 01 83 11"));
}

TEST(Asn1Record, EncodingTwiceGivesTheSameBytes)
{
    TestRecord record;
    record.string = octetString({9});
    record.flag = 1;
    auto child = std::make_shared<TestRecord>();
    child->string = octetString({7, 7});
    record.child = child;
    // Kept for comparison with two further encodings. If an encoding left elements behind in the
    // record or its child, the later results would grow.
    const Bytes first = record.getDerEncoded();
    EXPECT_EQ(record.getDerEncoded(), first);
    EXPECT_EQ(record.getDerEncoded(), first);
    // Having been encoded as part of the parent does not change what the child gives on its own.
    EXPECT_EQ(child->getDerEncoded(), hex("30 04 04 02 07 07"));
    // A changed field shows in the next encoding.
    record.string = octetString({8});
    // 0C is 12: three bytes for the string, three for the flag and six for the child.
    EXPECT_EQ(record.getDerEncoded(), hex("30 0C 04 01 08 01 01 FF 30 04 04 02 07 07"));
}

TEST(Asn1Record, FieldsStayOwnedByTheRecord)
{
    // Held through a pointer so that the record can be destroyed in the middle of the test, while
    // the encoded bytes live on.
    auto record = std::make_unique<TestRecord>();
    record->string = octetString({1, 2});
    record->object = oid("1.2.840.113549.2.5");
    const Bytes der = record->getDerEncoded();
    // The values are still the record's after encoding; destroying it releases each once (sanitizer run).
    EXPECT_EQ(ASN1_STRING_length(record->string.get()), 2);
    EXPECT_EQ(ASN1Utils::ASN1ObjectToString(record->object.get()), "1.2.840.113549.2.5");
    record.reset();
    // The bytes are a copy that outlives the record: 2 for the outer header, 4 for the string and
    // 10 for the OID make 16.
    EXPECT_EQ(der.size(), 16u);
}

TEST(Asn1Record, IsEmptyDerOnlyForAnEmptySequence)
{
    TestRecord record;
    const Bytes empty = hex("30 00");
    const Bytes other = hex("31 00");
    // Both bytes have to match and both have to be there: 31 00 is an empty SET, and a length of 1
    // hides the second byte even though the buffer holds it.
    EXPECT_TRUE(record.isEmptyDer(empty.data(), 2));
    EXPECT_FALSE(record.isEmptyDer(other.data(), 2));
    EXPECT_FALSE(record.isEmptyDer(empty.data(), 1));
}

TEST(Asn1Sequence, GetInstanceAcceptsOnlyADerSequence)
{
    EXPECT_EQ(ASN1Sequence::getInstance(Bytes{}), nullptr);
    EXPECT_EQ(ASN1Sequence::getInstance(hex("04 01 00")), nullptr);

    auto empty = ASN1Sequence::getInstance(hex("30 00"));
    ASSERT_NE(empty, nullptr);
    // An empty sequence was decoded and has no elements; a null object holds no decoded sequence
    // at all. Code that treats the two alike would lose a valid 30 00.
    EXPECT_TRUE(empty->isEmpty());
    EXPECT_FALSE(empty->isNullObject());
    EXPECT_EQ(empty->getSequenceCount(), 0);

    // The header declares three content bytes, so the sequence ends after 05, and FF EE is
    // tolerated but left out.
    const Bytes withTrailer = hex("30 03 02 01 05 FF EE");
    auto one = ASN1Sequence::getInstance(withTrailer);
    ASSERT_NE(one, nullptr);
    ASSERT_EQ(one->getSequenceCount(), 1);
    EXPECT_EQ(one->getSequenceType(0), V_ASN1_INTEGER);
    // The value is a union whose valid member depends on the type, so the type is checked before
    // the integer is read.
    EXPECT_EQ(ASN1_INTEGER_get(one->getSequenceValue(0)->value.integer), 5);
    EXPECT_EQ(one->getOriginalDer(), hex("30 03 02 01 05")) << "bytes after the sequence are not its own";

    // A negative length differs from the other bad arguments: it gives an object that is empty,
    // while length 0 or null data gives no object. A non-null result from this overload is
    // therefore no proof that anything was decoded.
    EXPECT_NE(ASN1Sequence::getInstance(withTrailer.data(), -1), nullptr);
    EXPECT_TRUE(ASN1Sequence::getInstance(withTrailer.data(), -1)->isEmpty());
    EXPECT_EQ(ASN1Sequence::getInstance(withTrailer.data(), 0), nullptr);
    EXPECT_EQ(ASN1Sequence::getInstance(nullptr, 5), nullptr);
}

TEST(Asn1Sequence, ElementAccessOutsideTheSequenceIsNull)
{
    // Two elements of three bytes each, INTEGER 1 and OCTET STRING AA, so the valid indexes are 0
    // and 1.
    auto sequence = ASN1Sequence::getInstance(hex("30 06 02 01 01 04 01 AA"));
    ASSERT_NE(sequence, nullptr);
    EXPECT_EQ(sequence->getObjects().size(), 2u);
    EXPECT_EQ(sequence->getSequenceType(1), V_ASN1_OCTET_STRING);
    EXPECT_EQ(sequence->getSequenceValue(2), nullptr);
    EXPECT_EQ(sequence->getSequenceValue(-1), nullptr);
    // An index outside the range gives type -1, so a caller that compares types first needs no
    // separate bounds check.
    EXPECT_EQ(sequence->getSequenceType(2), -1);
    EXPECT_EQ(sequence->getSequenceType(-1), -1);

    // The object itself stays usable after its elements are released; the accessors then report
    // nothing, and no bytes are encoded.
    sequence->freeSequence();
    EXPECT_TRUE(sequence->isNullObject());
    EXPECT_TRUE(sequence->getObjects().empty());
    EXPECT_EQ(sequence->getSequenceValue(0), nullptr);
    EXPECT_TRUE(sequence->getDerEncoded().empty());
}

TEST(Asn1Sequence, SetSequenceReplacesTheElements)
{
    ASN1Sequence sequence;
    sequence.setSequence(hex("30 03 02 01 07"));
    EXPECT_EQ(sequence.getSequenceCount(), 1);
    EXPECT_EQ(sequence.getDerEncoded(), hex("30 03 02 01 07"));
    sequence.setSequence(Bytes{});  // empty bytes change nothing
    EXPECT_EQ(sequence.getSequenceCount(), 1);
    // Two elements, not three: the earlier INTEGER 7 is replaced and not added to.
    sequence.setSequence(hex("30 05 01 01 FF 05 00"));
    EXPECT_EQ(sequence.getSequenceCount(), 2);
    EXPECT_EQ(sequence.getDerEncoded(), hex("30 05 01 01 FF 05 00"));
    // Bytes that are present but are not a SEQUENCE discard the old elements, whereas empty bytes
    // leave them alone. A caller cannot rely on the old content surviving a failed call.
    sequence.setSequence(hex("04 00"));
    EXPECT_TRUE(sequence.isNullObject());
}

// DER sequences with every element kind the seals and signed data use: each re-encodes byte for byte.
TEST(Asn1Sequence, ReencodesDerVectorsByteForByte)
{
    // Each vector is one outer SEQUENCE whose second byte counts what follows. Several have
    // details that an encoder could easily normalise away: the leading 00 that keeps 128 from
    // reading as negative, the count of unused bits, and the trailing zero byte of a BIT STRING.
    // Tagged elements have to survive without their meaning being known.
    const char *vectors[] = {
        "30 00",
        "30 03 02 01 00",                                      // INTEGER 0
        "30 04 02 02 00 80",                                   // INTEGER 128
        "30 03 02 01 FF",                                      // INTEGER -1
        "30 05 02 03 FF 7F FF",                                // negative INTEGER
        "30 06 01 01 FF 01 01 00",                             // BOOLEAN TRUE, FALSE
        "30 02 05 00",                                         // NULL
        "30 05 03 03 06 6E 40",                                // BIT STRING, 6 unused bits
        "30 04 03 02 00 00",                                   // BIT STRING ending in a zero byte
        "30 02 04 00",                                         // empty OCTET STRING
        "30 0A 06 08 2A 81 1C CF 55 01 83 11",                 // OID SM3
        "30 04 16 02 45 53",                                   // IA5String "ES"
        "30 05 0C 03 E5 8D B0",                                // UTF8String
        "30 04 13 02 43 4E",                                   // PrintableString
        "30 06 1E 04 00 41 00 42",                             // BMPString
        "30 0F 17 0D 32 30 30 34 32 32 30 32 31 38 30 37 5A",  // UTCTime
        "30 11 18 0F 32 30 32 30 30 34 32 32 30 32 30 39 30 30 5A",  // GeneralizedTime
        "30 08 30 06 30 04 02 02 01 00",                       // nested sequences
        "30 08 31 06 02 01 01 02 01 02",                       // SET
        "30 07 A0 05 30 03 02 01 01",                          // [0] constructed
        "30 03 80 01 05",                                      // [0] primitive
        "30 05 A1 03 04 01 AB",                                // [1] constructed
        "30 04 43 02 01 02",                                   // application tag
    };
    for (const char *vector : vectors) {
        const Bytes der = hex(vector);
        auto sequence = ASN1Sequence::getInstance(der);
        ASSERT_NE(sequence, nullptr) << vector;
        // Byte equality matters because signatures and digests are calculated over the encoding,
        // where an equivalent but different form would no longer match.
        EXPECT_EQ(sequence->getDerEncoded(), der) << vector;
        EXPECT_EQ(sequence->getOriginalDer(), der) << vector;
    }
}

TEST(Asn1Sequence, NestedAndTaggedElementsKeepTheirFullEncoding)
{
    // 0C is 12: a nested SEQUENCE of five bytes and a tagged element of seven.
    auto sequence = ASN1Sequence::getInstance(hex("30 0C 30 03 02 01 01 A0 05 30 03 02 01 02"));
    ASSERT_NE(sequence, nullptr);
    ASSERT_EQ(sequence->getSequenceCount(), 2);
    ASN1_TYPE *nested = sequence->getSequenceValue(0);
    EXPECT_EQ(nested->type, V_ASN1_SEQUENCE);
    // The string of a nested SEQUENCE holds its complete encoding, header included. That is why
    // its data and length can be passed straight back to getInstance to go one level down.
    const Bytes nestedDer(nested->value.sequence->data, nested->value.sequence->data + nested->value.sequence->length);
    EXPECT_EQ(nestedDer, hex("30 03 02 01 01"));
    ASN1_TYPE *tagged = sequence->getSequenceValue(1);
    EXPECT_NE(tagged->type, V_ASN1_SEQUENCE) << "a context tag is not a universal type";
    // A tagged element is kept as raw bytes as well, beginning with its own A0 header, so it can
    // be given to a reader of tagged objects.
    const Bytes taggedDer(tagged->value.asn1_string->data,
                          tagged->value.asn1_string->data + tagged->value.asn1_string->length);
    EXPECT_EQ(taggedDer, hex("A0 05 30 03 02 01 02"));
}

TEST(Asn1Sequence, CorpusSealsReencodeByteForByte)
{
    for (const char *file : {"ses/seal_v1.esl", "ses/seal_v4.esl", "ses/seal_data_v4.der", "ses/signed_value_v4.dat"}) {
        const Bytes der = sealtest::corpusBytes(file);
        // Without this check a file that could not be read would pass: reencode returns empty
        // bytes for empty input, and the two would compare equal.
        ASSERT_FALSE(der.empty()) << file;
        EXPECT_EQ(reencode(der), der) << file;
    }
}

// Damaged input: null or empty results, never a crash.
TEST(Asn1Sequence, MalformedInputGivesNull)
{
    // Declared lengths are held against the bytes really present: 30 05 02 01 01 promises five
    // content bytes and has three. The form with 80 is legal in BER but not in DER, so it is
    // refused although its end marker is there.
    const char *vectors[] = {
        "30",                    // header only
        "30 05 02 01 01",        // length beyond the input
        "30 03 02 05 01",        // element length beyond the sequence
        "30 80 02 01 01 00 00",  // indefinite length: not DER
        "30 84 FF FF FF FF 00",  // absurd length
        "30 81",                 // truncated long length
        "30 02 1F",              // truncated high tag number
        "02 01 01",              // not a sequence
        "FF FF FF FF",
    };
    for (const char *vector : vectors)
        EXPECT_EQ(ASN1Sequence::getInstance(hex(vector)), nullptr) << vector;
}

TEST(Asn1Sequence, TruncatedAndDamagedSealsNeverCrash)
{
    const Bytes seal = sealtest::corpusBytes("ses/seal_v4.esl");
    // Samples every 53rd prefix, starting with the empty one. The length stays below the full
    // size, so the outer header promises more than is left and each prefix must be refused.
    for (size_t length = 0; length < seal.size(); length += 53) {
        const Bytes truncated(seal.begin(), seal.begin() + length);
        EXPECT_EQ(ASN1Sequence::getInstance(truncated), nullptr) << "length " << length;
    }
    // Flip bytes in the headers at the start of the seal.
    for (size_t position = 0; position < 120; ++position) {
        Bytes damaged = seal;
        // XOR with A5 changes four bits at once, for instance 30 to 95, and each round starts from
        // a fresh copy, so only one byte is damaged at a time.
        damaged[position] ^= 0xA5;
        // No result is compared, because some damaged copies still decode, for example when only a
        // content byte changed. Inner SEQUENCEs are decoded one level further so that damaged
        // nested headers are read as well.
        if (auto sequence = ASN1Sequence::getInstance(damaged))
            for (ASN1_TYPE *element : sequence->getObjects())
                if (element->type == V_ASN1_SEQUENCE)
                    ASN1Sequence::getInstance(element->value.sequence->data, element->value.sequence->length);
    }
}

TEST(Asn1Sequence, DeepNestingNeverCrashes)
{
    // 3000 SEQUENCEs inside each other, innermost empty.
    Bytes der = hex("30 00");
    // Each round wraps the previous bytes once more. Counting the 30 00 that the loop starts from,
    // there are 3000 wrappers round one empty SEQUENCE.
    for (int depth = 0; depth < 3000; ++depth)
        der = DerEncoder::encodeSeq(der);
    auto outer = ASN1Sequence::getInstance(der);
    ASSERT_NE(outer, nullptr);
    // The outer object has a single element that carries all deeper levels as bytes, so reading it
    // does not depend on walking down to the bottom.
    EXPECT_EQ(outer->getSequenceCount(), 1);
    EXPECT_EQ(outer->getDerEncoded(), der);
    // Descending level by level reaches the bottom.
    int levels = 0;
    std::shared_ptr<ASN1Sequence> level = outer;
    // Ends at the empty innermost SEQUENCE, whose count is 0, or earlier if a level fails to
    // decode. An early end would leave the counter below 3000.
    while (level && level->getSequenceCount() == 1) {
        // This string belongs to the current level, which the assignment below may release. The
        // next level is fully built before that happens, and it must not depend on the old buffer
        // afterwards.
        ASN1_STRING *inner = level->getSequenceValue(0)->value.sequence;
        level = ASN1Sequence::getInstance(inner->data, inner->length);
        ++levels;
    }
    EXPECT_EQ(levels, 3000);

    // The same depth with indefinite lengths is refused.
    Bytes indefinite;
    // Writes 3000 opening headers without a length; the second loop adds the matching end markers.
    // The nesting is therefore balanced, and only the indefinite form is left as a reason to
    // refuse it.
    for (int depth = 0; depth < 3000; ++depth)
        indefinite.insert(indefinite.end(), {0x30, 0x80});
    for (int depth = 0; depth < 3000; ++depth)
        indefinite.insert(indefinite.end(), {0x00, 0x00});
    EXPECT_EQ(ASN1Sequence::getInstance(indefinite), nullptr);
}

TEST(Asn1Sequence, ParseSequencesSplitsConcatenatedObjects)
{
    // The empty OCTET STRING between the two sequences is passed over and does not end the scan.
    auto found = ASN1Sequence::parseSequences(hex("30 00 04 00 30 03 02 01 01"));
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0]->getSequenceCount(), 0);
    EXPECT_EQ(found[1]->getSequenceCount(), 1);

    // The third header declares five content bytes and only two follow. The two sequences before
    // it are still returned, so a short list can mean damaged input.
    found = ASN1Sequence::parseSequences(hex("30 00 30 03 02 01 01 30 05 02 01"));
    EXPECT_EQ(found.size(), 2u) << "a damaged third object ends the list";
    EXPECT_TRUE(ASN1Sequence::parseSequences(Bytes{}).empty());
}

TEST(Asn1Utils, ExtractSequenceScansTopLevelSequences)
{
    // Empty input gives no value at all, while bytes without a usable leading sequence give a
    // value with an empty list, so a caller can tell these apart.
    EXPECT_FALSE(ASN1Utils::extractSequence(Bytes{}, false).has_value());
    for (const char *stops : {"04 00", "30", "30 05 02 01 01"}) {
        auto found = ASN1Utils::extractSequence(hex(stops), false);
        ASSERT_TRUE(found.has_value()) << stops;
        EXPECT_TRUE(found->empty()) << stops;
    }
    const Bytes two = hex("30 03 02 01 07 30 00");
    // The flag chooses between the content alone (true) and the sequence with its header (false).
    // With true, 30 00 becomes an entry of zero bytes and is not skipped, so positions still match
    // the input.
    auto contents = ASN1Utils::extractSequence(two, true);
    ASSERT_TRUE(contents.has_value());
    EXPECT_EQ(*contents, (std::vector<Bytes>{hex("02 01 07"), Bytes{}}));
    auto whole = ASN1Utils::extractSequence(two, false);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(*whole, (std::vector<Bytes>{hex("30 03 02 01 07"), hex("30 00")}));
    // What was found before a damaged header stays.
    auto partial = ASN1Utils::extractSequence(hex("30 00 30 09 02 01"), false);
    ASSERT_TRUE(partial.has_value());
    EXPECT_EQ(partial->size(), 1u);
}

TEST(Asn1Utils, ParseAsn1ObjectReadsOneHeader)
{
    // A0 is 1010 0000 in binary: the top two bits give the context class, the next one marks it as
    // constructed, and the low five give tag 0. The length byte limits the content to three bytes,
    // so the final FF is not part of it.
    auto parsed = ASN1Utils::parseASN1Object(hex("A0 03 02 01 01 FF"));
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(parsed->tag, 0);
    EXPECT_EQ(parsed->tagClass, V_ASN1_CONTEXT_SPECIFIC);
    EXPECT_EQ(parsed->flags, V_ASN1_CONSTRUCTED);
    EXPECT_EQ(parsed->length, 3);
    EXPECT_EQ(parsed->content, hex("02 01 01"));

    auto indefinite = ASN1Utils::parseASN1Object(hex("30 80 02 01 01 00 00"));
    ASSERT_TRUE(indefinite.has_value());
    // Unlike ASN1Sequence, this function accepts the indefinite form and marks it with the lowest
    // flag bit. The length is then 0 because none was given, so a caller has to look at the flag
    // before taking 0 to mean empty.
    EXPECT_EQ(indefinite->flags, V_ASN1_CONSTRUCTED | 0x01);
    EXPECT_EQ(indefinite->length, 0);

    EXPECT_FALSE(ASN1Utils::parseASN1Object(Bytes{}).has_value());
    // Five content bytes are declared and one is there.
    EXPECT_FALSE(ASN1Utils::parseASN1Object(hex("04 05 00")).has_value());
}

TEST(Asn1TaggedObject, ReadsTagClassAndContent)
{
    ASN1TaggedObject constructed(hex("A0 03 02 01 01"));
    EXPECT_EQ(constructed.getTagNo(), 0);
    EXPECT_TRUE(constructed.isExplicit());
    EXPECT_EQ(constructed.getContent(), hex("02 01 01"));
    // The source length includes the header: two bytes plus three of content. A caller can use it
    // to step to the next element.
    EXPECT_EQ(constructed.getSourceLength(), 5);

    // 80 has the context class but not the constructed bit, so it does not count as explicit, and
    // its content is the bare value without a header of its own.
    ASN1TaggedObject primitive(hex("80 01 05"));
    EXPECT_EQ(primitive.getTagNo(), 0);
    EXPECT_FALSE(primitive.isExplicit());
    EXPECT_EQ(primitive.getObject(), hex("05"));

    ASN1TaggedObject universal(hex("30 00"));
    EXPECT_EQ(universal.getTagNo(), 16);
    EXPECT_FALSE(universal.isExplicit()) << "only a context tag is explicit";

    ASN1TaggedObject empty(Bytes{});
    // -1 stands for a header that could not be read. It cannot be 0, because [0] is an ordinary
    // tag number.
    EXPECT_EQ(empty.getTagNo(), -1);
    EXPECT_TRUE(empty.getContent().empty());
    ASN1TaggedObject truncated(hex("A0 09 02"));
    EXPECT_EQ(truncated.getTagNo(), -1);
}

TEST(Asn1SetEncodable, ReadsAttributesOfATaggedSet)
{
    // [0] IMPLICIT SET OF Attribute, as the signed attributes of a signer carry it.
    const Bytes attributes = hex("A0 0E 30 05 06 03 2A 03 04 30 05 06 03 2A 03 05");
    // The content is 14 bytes (0E): two attributes of seven bytes, each a SEQUENCE holding one
    // short OID.
    ASN1SetEncodable set(attributes);
    ASSERT_FALSE(set.isNull());
    ASSERT_EQ(set.getAttributeTable().size(), 2u);
    ASSERT_NE(set.getAttributeTable()[0], nullptr);
    EXPECT_EQ(set.getAttributeTable()[0]->getSequenceCount(), 1);
    // Only the first byte differs from the input, 31 in place of A0. In CMS the signed attributes
    // are digested with the SET tag and not with the [0] tag they are carried under, so
    // verification needs this form.
    EXPECT_EQ(set.getEncoded(), hex("31 0E 30 05 06 03 2A 03 04 30 05 06 03 2A 03 05"));

    EXPECT_TRUE(ASN1SetEncodable(Bytes{}).isNull());
    // A tagged set without attributes counts as null too, exactly like missing input.
    EXPECT_TRUE(ASN1SetEncodable(hex("A0 00")).isNull());
    ASN1SetEncodable broken(hex("A0 05 30 03 02 05 01"));  // the element does not decode
    ASSERT_EQ(broken.getAttributeTable().size(), 1u);
    // The element that fails keeps its place as a null entry, so a loop over the table has to
    // check each pointer, and isNull alone does not promise usable attributes.
    EXPECT_EQ(broken.getAttributeTable()[0], nullptr);
    // The cast selects the constructor that takes a tagged object pointer.
    ASN1SetEncodable fromNull(static_cast<ASN1TaggedObject *>(nullptr));
    EXPECT_TRUE(fromNull.isNull());
}

TEST(AlgorithmIdentifier, ReadsTheOidAndKeepsTheParameter)
{
    // SM2 with SM3 followed by a NULL parameter: 10 bytes of OID and 2 of NULL give 0C.
    const Bytes sm2WithSm3 = hex("30 0C 06 08 2A 81 1C CF 55 01 83 75 05 00");
    auto identifier = AlgorithmIdentifier::getInstance(sm2WithSm3);
    ASSERT_NE(identifier, nullptr);
    EXPECT_EQ(ASN1Utils::ASN1ObjectToString(identifier->getAlgorithm().get()), "1.2.156.10197.1.501");
    ASSERT_EQ(identifier->getParameters().size(), 1u);
    // Parameters are stored as std::any holding an ASN1_TYPE pointer. The cast has to name exactly
    // that type, otherwise std::any_cast throws.
    EXPECT_EQ(std::any_cast<ASN1_TYPE *>(identifier->getParameters()[0])->type, V_ASN1_NULL);
    // The rebuilt encoding is two bytes shorter than the input because the NULL is dropped. Where
    // the exact source bytes matter, getOriginalDer is the one to use.
    EXPECT_EQ(identifier->getDerEncoded(), hex("30 0A 06 08 2A 81 1C CF 55 01 83 75")) << "parameters are not encoded";
    EXPECT_EQ(identifier->getOriginalDer(), sm2WithSm3);

    // A first element that is not an OID still gives an object, only without an algorithm, so a
    // caller has to check getAlgorithm as well as the returned pointer.
    auto integerFirst = AlgorithmIdentifier::getInstance(hex("30 03 02 01 01"));
    ASSERT_NE(integerFirst, nullptr);
    EXPECT_FALSE(integerFirst->getAlgorithm());

    EXPECT_EQ(AlgorithmIdentifier::getInstance(Bytes{}), nullptr);
    EXPECT_EQ(AlgorithmIdentifier::getInstance(hex("30 00")), nullptr);
    EXPECT_EQ(AlgorithmIdentifier::getInstance(static_cast<ASN1Sequence *>(nullptr)), nullptr);
}

TEST(AlgorithmIdentifier, MoreThanTwoElementsIsRefusedAndLogged)
{
    // The log has to be started before the call that is refused, or its message could not be found
    // afterwards.
    sealtest::startEngineLog();
    EXPECT_EQ(AlgorithmIdentifier::getInstance(hex("30 09 06 01 2A 02 01 01 02 01 02")), nullptr);
    EXPECT_NE(sealtest::loggedText().find("Bad sequence size: 3"), std::string::npos);
}

TEST(AlgorithmIdentifier, SetAlgorithmCopiesTheValue)
{
    AlgorithmIdentifier identifier;
    ASN1Ptr<asn1_object_st> md5 = oid("1.2.840.113549.2.5");
    identifier.setAlgorithm(md5);
    // Releasing the source before the value is read shows that the identifier holds its own copy;
    // a borrowed pointer would now be dangling.
    md5.reset();
    EXPECT_EQ(ASN1Utils::ASN1ObjectToString(identifier.getAlgorithm().get()), "1.2.840.113549.2.5");
    // An empty pointer is a valid argument and clears the algorithm that was set before.
    identifier.setAlgorithm(ASN1Ptr<asn1_object_st>());
    EXPECT_FALSE(identifier.getAlgorithm());
}

TEST(DerEncoder, EncodesLengthsAndValues)
{
    // The values sit on both sides of each change in form. Up to 127 the length is a single byte;
    // from 128 the first byte is 80 plus the number of length bytes, so 256 becomes 82 01 00.
    const std::pair<unsigned long, const char *> sizes[] = {
        {0, "00"},          {127, "7F"},          {128, "81 80"},          {255, "81 FF"},
        {256, "82 01 00"},  {65535, "82 FF FF"},  {65536, "83 01 00 00"}, {16777216, "84 01 00 00 00"},
        {4294967295UL, "84 FF FF FF FF"},
    };
    for (const auto &[length, expected] : sizes)
        EXPECT_EQ(DerEncoder::encodeSize(length), hex(expected)) << length;

    // Integers use the shortest two's complement form. 128 needs a leading 00 because 80 alone
    // means -128, and -129 needs the two bytes FF 7F.
    const std::pair<int, const char *> integers[] = {
        {0, "02 01 00"},       {127, "02 01 7F"},     {128, "02 02 00 80"},     {256, "02 02 01 00"},
        {-1, "02 01 FF"},      {-128, "02 01 80"},    {-129, "02 02 FF 7F"},
        {INT32_MAX, "02 04 7F FF FF FF"},               {INT32_MIN, "02 04 80 00 00 00"},
    };
    for (const auto &[value, expected] : integers)
        EXPECT_EQ(DerEncoder::encodeInt(value), hex(expected)) << value;

    EXPECT_EQ(DerEncoder::encodeSeq({}), hex("30 00"));
    EXPECT_EQ(DerEncoder::encodeStr({0xAB}), hex("04 01 AB"));
    // 200 bytes of content are enough to need the long length form, 81 C8, so the header takes
    // three bytes and the total is 203.
    const Bytes set = DerEncoder::encodeSet(Bytes(200, 0x01));
    EXPECT_EQ(Bytes(set.begin(), set.begin() + 3), hex("31 81 C8"));
    EXPECT_EQ(set.size(), 203u);
}

TEST(Asn1Utils, ConvertersCopyTheirTypeOrThrow)
{
    auto sequence = ASN1Sequence::getInstance(hex("30 0B 02 01 05 04 01 AA 16 03 61 62 63"));
    ASSERT_NE(sequence, nullptr);
    // These three pointers belong to the sequence, which has to stay alive while they are used.
    ASN1_TYPE *integer = sequence->getSequenceValue(0);
    ASN1_TYPE *octets = sequence->getSequenceValue(1);
    ASN1_TYPE *ia5 = sequence->getSequenceValue(2);
    // The converter returns an owned copy. As a temporary it lives until the end of the whole
    // expression, long enough for the integer to be read.
    EXPECT_EQ(ASN1_INTEGER_get(ASN1Utils::convertToInteger(integer).get()), 5);
    EXPECT_EQ(ASN1Utils::asn1OctetStringToVector(ASN1Utils::convertToOctetString(octets)), hex("AA"));
    EXPECT_EQ(ASN1Utils::asn1StringStToString(ASN1Utils::convertToIA5String(ia5)), "abc");
    // A wrong element type and a null pointer raise the same exception type, so code that converts
    // elements of foreign data needs a handler or a type check beforehand.
    EXPECT_THROW(ASN1Utils::convertToInteger(octets), std::invalid_argument);
    EXPECT_THROW(ASN1Utils::convertToBitString(nullptr), std::invalid_argument);
    EXPECT_THROW(ASN1Utils::convertToObject(integer), std::invalid_argument);
    EXPECT_THROW(ASN1Utils::convertToUTCTime(ia5), std::invalid_argument);
    EXPECT_THROW(ASN1Utils::convertToGeneralizedTime(ia5), std::invalid_argument);
    EXPECT_THROW(ASN1Utils::convertToUTF8String(ia5), std::invalid_argument);
    // The message is checked here, which EXPECT_THROW cannot do. FAIL covers the case that nothing
    // is thrown, as the test would otherwise pass silently.
    try {
        ASN1Utils::convertToIA5String(integer);
        FAIL() << "no exception";
    } catch (const std::invalid_argument &error) {
        EXPECT_STREQ(error.what(), "ASN1_TYPE is null or not an IA5STRING");
    }
    // The copy is independent of the element.
    ASN1Ptr<asn1_string_st> copy = ASN1Utils::convertToOctetString(octets);
    EXPECT_NE(copy.get(), octets->value.octet_string);
}

TEST(Asn1Utils, TextsOfOidsAndIntegers)
{
    // OpenSSL has a name for this OID, and the dotted form is still required because algorithms
    // are compared by number.
    EXPECT_EQ(ASN1Utils::ASN1ObjectToString(OBJ_nid2obj(NID_sm3)), "1.2.156.10197.1.401") << "numbers, not a name";
    EXPECT_EQ(ASN1Utils::ASN1ObjectToString(nullptr), "");

    // The text has two digits for each byte, so 1 becomes 01. A negative value gets a minus sign
    // before its magnitude, -FF for -255, and not its two's complement bytes.
    for (const auto &[value, text] : std::vector<std::pair<long, std::string>>{{255, "FF"}, {1, "01"}, {200, "C8"},
                                                                               {-255, "-FF"}}) {
        auto integer = ASN1Utils::setIntegerToASN1_INTEGER(value);
        ASSERT_TRUE(integer.has_value());
        EXPECT_EQ(ASN1Utils::ASN1INTEGER2BNHex(integer->get()), text) << value;
    }
    EXPECT_EQ(ASN1Utils::ASN1INTEGER2BNHex(nullptr), "");
}

TEST(Asn1Utils, BuildsAndRewritesValues)
{
    // The explicit length 3 is needed: built from the literal alone, the string would end at the
    // zero byte.
    auto ia5 = ASN1Utils::setStringToDERIA5String(std::string("a\0b", 3));
    ASSERT_TRUE(ia5.has_value());
    EXPECT_EQ(ASN1_STRING_type(ia5->get()), V_ASN1_IA5STRING);
    EXPECT_EQ(ASN1Utils::asn1StringStToString(*ia5), std::string("a\0b", 3)) << "the full length is kept";

    ASN1Ptr<asn1_string_st> bits(ASN1Utils::vectorToAsn1BitString({0xF0, 0x0F}));
    ASSERT_TRUE(bits);
    EXPECT_EQ(ASN1_STRING_type(bits.get()), V_ASN1_BIT_STRING);
    // Returns 1 on success. Despite its name the function also works on a BIT STRING, whose
    // content it replaces while the type stays.
    EXPECT_EQ(ASN1Utils::setASN1OctetString(bits, {1, 2, 3}), 1);
    EXPECT_EQ(ASN1_STRING_type(bits.get()), V_ASN1_BIT_STRING) << "the type stays";
    EXPECT_EQ(ASN1Utils::asn1OctetStringToVector(bits), hex("01 02 03"));
    ASN1Ptr<asn1_string_st> none;
    // A null target is reported with 0 and is not allocated, so callers must create the string
    // first.
    EXPECT_EQ(ASN1Utils::setASN1OctetString(none, {1}), 0);
    EXPECT_FALSE(none);

    // Takes the content bytes of the OID only, without the 06 08 header that an encoded element
    // would have.
    ASN1Ptr<asn1_object_st> sm3(ASN1Utils::createASN1Object(hex("2A 81 1C CF 55 01 83 11")));
    EXPECT_EQ(ASN1Utils::ASN1ObjectToString(sm3.get()), "1.2.156.10197.1.401");

    auto set = ASN1Sequence::getInstance(hex("30 08 31 06 02 01 01 02 01 02"));
    ASSERT_NE(set, nullptr);
    // As with nested sequences, the stored SET includes its header, so the result begins with 31
    // and is the outer input without its first two bytes.
    EXPECT_EQ(ASN1Utils::getAsn1SetValueFromString(set->getSequenceValue(0)->value.set), hex("31 06 02 01 01 02 01 02"));
    EXPECT_TRUE(ASN1Utils::getAsn1SetValueFromString(nullptr).empty());
}

TEST(Base64, EncodesAndDecodesOneLine)
{
    EXPECT_TRUE(Base64::decode("").empty());
    // Three input bytes fill one group of four characters exactly, so no padding appears. The
    // result is a plain byte vector without a terminating zero.
    EXPECT_EQ(Base64::encode(std::string("\x01\x02\x03", 3)), Bytes({'A', 'Q', 'I', 'D'}));
    const Bytes encoded = Base64::encode("ab");
    EXPECT_EQ(std::string(encoded.begin(), encoded.end()), "YWI=");
    EXPECT_EQ(Base64::decode("YWI="), Bytes({'a', 'b'}));

    // A long value stays on one line and comes back whole.
    std::string data;
    // 7 and 256 share no factor, so the values pass through all 256 byte values, zero included,
    // many times over.
    for (int i = 0; i < 5000; ++i)
        data += static_cast<char>(i * 7);
    const Bytes longText = Base64::encode(data);
    // 5000 bytes encode to 6668 characters, far beyond the line lengths at which Base64 writers
    // commonly insert breaks.
    EXPECT_EQ(std::count(longText.begin(), longText.end(), '\n'), 0);
    EXPECT_EQ(Base64::decode(std::string(longText.begin(), longText.end())), Bytes(data.begin(), data.end()));
}

// A check value matches a digest when it decodes to it, written as the digest encodes or otherwise (padding
// left off), and never for bytes that are not there.
TEST(Base64, TellsWhetherATextDecodesToBytes)
{
    Bytes digest(32);
    for (size_t i = 0; i < digest.size(); ++i)
        digest[i] = static_cast<unsigned char>(i * 37 + 1);
    const Bytes encoded = Base64::encode(std::string(digest.begin(), digest.end()));
    const std::string canonical(encoded.begin(), encoded.end());
    // 32 bytes leave two over after ten groups of three, so the text ends in a single =. The row
    // without padding cuts off the last character and depends on this.
    ASSERT_EQ(canonical.back(), '=');
    Bytes other = digest;
    // Changes one bit of the last byte, so a comparison that stopped early would wrongly accept
    // it.
    other[31] ^= 1;
    // The row without padding takes its expected result from decode itself, so it demands
    // agreement between the two functions and not a fixed answer. Cut to 20 characters, the text
    // can give only 15 of the 32 bytes.
    const struct {
        const char *name;
        std::string text;
        Bytes bytes;
        bool matches;
    } cases[] = {
        {"as the bytes encode", canonical, digest, true},
        {"without its padding", canonical.substr(0, canonical.size() - 1), digest, Base64::decode(canonical.substr(0, canonical.size() - 1)) == digest},
        {"of other bytes", canonical, other, false},
        {"cut short", canonical.substr(0, 20), digest, false},
        {"not Base64", "%%%%", digest, false},
        {"empty text and bytes", "", Bytes(), false},
        {"any text and no bytes", canonical, Bytes(), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Base64::decodesTo(c.text, c.bytes), c.matches);
        // States the rule for all rows: decodesTo must give the same answer as decoding and
        // comparing, except that empty bytes match nothing. Without that exception, empty text and
        // a missing digest would count as a match, since decoding empty text gives empty bytes.
        EXPECT_EQ(Base64::decodesTo(c.text, c.bytes), !c.bytes.empty() && Base64::decode(c.text) == c.bytes)
            << "as decoding and comparing says";
    }
}
