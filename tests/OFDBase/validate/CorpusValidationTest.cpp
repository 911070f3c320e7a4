// The seal and signature validator on the real documents of the corpus, read through the engine's package
// access. The expected records were measured with OpenSSL on the files.

#include "SES/V1/SESeal_V1.h"
#include "SES/V4/SESeal_V4.h"
#include "SealTestSupport.h"
#include "SigVerify/OFDValidator.h"
#include "SigVerify/verify/container/SESValidateContainer.h"
#include "Signatures/ZipPackageFiles.h"
#include "TestSupport.h"
#include "common/DerEncoder.h"
#include "package/OFDArchive.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<unsigned char>;

// Checks signature validation at two levels against known corpus results. For whole documents, the
// package is opened, its signature list is loaded through the package adapter, and the validator
// returns records whose status, seal details and times are compared. For single seals, the DER
// bytes are cut into their elements and two candidate byte strings are tried against the maker's
// signature, to pin down which form was signed. The archive must be open before the list is
// fetched from it. Failures while loading are recorded without stopping, as the helper has to
// return its records.
std::vector<ofd::SignatureStatusInfo> verifyCorpus(const char *file, const std::string &list)
{
    std::shared_ptr<ofd::ZipArchive> archive = ofd::OFDArchive::getOFDArchive();
    // The byte array is kept in a variable because openZip receives a bare pointer into it.
    const QByteArray path = marvane::test::corpusPath(file).toLocal8Bit();
    EXPECT_TRUE(archive->openZip(path.constData(), ofd::ZipArchive::ReadOnly)) << file;
    // The document folder is fixed, so this helper serves packages whose signed document lies in
    // Doc_0; only the path of the list varies between tests.
    auto package = std::make_shared<ofd::ZipPackageFiles>(archive, "Doc_0");
    auto signatures = std::make_shared<ofd::Signatures>(package);
    EXPECT_TRUE(signatures->loadStream(archive->fetchString(list))) << file;
    ofd::OFDValidator validator(signatures);
    return validator.executeOFDVerify();
}

TEST(CorpusValidation, IntactVersion4SealVerifies)
{
    const auto records = verifyCorpus("ofd/seal_v4_annots_attachments.ofd", "Doc_0/Signs/Signatures.xml");
    ASSERT_EQ(records.size(), 1u);
    // Status 0 is the intact result. The other tests expect 1 for changed content, 3 for signing
    // after the seal ended and 6 for a value that cannot be checked.
    EXPECT_EQ(records[0].status, 0);
    EXPECT_EQ(records[0].sigType, 0);
    EXPECT_EQ(records[0].sealName, "测试全国统一发票监制章国家税务总局重庆市税务局");
    EXPECT_EQ(records[0].sealId, "50011200000399");
    EXPECT_EQ(records[0].provider, "gomain_eseal");
    // Times are seconds since 1970 in UTC. The signing time lies before the end of the seal below,
    // which status 0 goes with here.
    EXPECT_EQ(records[0].signTime, 1602313880);       // 2020-10-10 07:11:20 UTC
    EXPECT_EQ(records[0].sealValidEnd, 1696694400);   // 2023-10-07 16:00:00 UTC
}

TEST(CorpusValidation, SecondSealMakesTheFirstOnesListChange)
{
    const auto records = verifyCorpus("ofd/two_seals.ofd", "Doc_0/Signs/Signatures.xml");
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].status, 1) << "Sign_0 protects Signatures.xml, which changed when Sign_1 was added";
    // Nothing was added after the second signature, so what it protects is still as it was signed.
    EXPECT_EQ(records[1].status, 0);
    EXPECT_EQ(records[0].sealName, "OFD R&W 测试用印章") << "a failed record still describes its seal";
}

TEST(CorpusValidation, SignedAfterTheSealExpired)
{
    for (const char *file : {"ofd/seal_v4.ofd", "ofd/riding_seal.ofd"}) {
        const auto records = verifyCorpus(file, "Doc_0/Signs/Signatures.xml");
        ASSERT_EQ(records.size(), 1u) << file;
        EXPECT_EQ(records[0].status, 3) << file << ": signed in 2026, the seal and its certificate ended in 2022";
        EXPECT_EQ(records[0].sealValidEnd, 1650593340) << file;  // 2022-04-22 02:09:00 UTC
        // The end of the seal is pinned exactly, while the signing time is only compared with it:
        // that order is the reason for status 3.
        EXPECT_GT(records[0].signTime, records[0].sealValidEnd) << file;
    }
}

TEST(CorpusValidation, EditedVersion1SealNeverSaysIntact)
{
    const auto records = verifyCorpus("ofd/seal_v1_outlines.ofd", "Doc_0/Signatures.xml");
    ASSERT_EQ(records.size(), 1u);
    // Two separate demands: an edited document must never come out as intact, whatever the failure
    // code, and the code expected today is 1.
    EXPECT_NE(records[0].status, 0);
    EXPECT_EQ(records[0].status, 1) << "its description was edited after signing";
    EXPECT_EQ(records[0].version, 1u);
    EXPECT_EQ(records[0].signer, "www.dms360.cn") << "version 1: named from the signed value's certificate";
    // The object identifier of SM2 signing with SM3.
    EXPECT_EQ(records[0].signatureAlgorithm, "1.2.156.10197.1.501");
    EXPECT_FALSE(records[0].sealSignatureValue.empty());
    // The fraction .377 is dropped, not rounded into the seconds.
    EXPECT_EQ(records[0].signTime, 1579937516) << "the text form 2020-01-25T07:31:56.377Z";
}

TEST(CorpusValidation, BareSm2ValueCannotBeChecked)
{
    const auto records = verifyCorpus("ofd/sign_raw_sm2.ofd", "Doc_0/Signs/Signatures.xml");
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].sigType, 1);
    // A status of its own keeps "cannot be checked" apart from both intact (0) and changed (1).
    EXPECT_EQ(records[0].status, 6);
}

// The byte strings a seal maker may have signed, each tried on its own.
struct MakerForms {
    Bytes certificate;
    // The object identifier in dotted text form, as verifyAnyForm takes it.
    std::string algorithm;
    Bytes signature;
    // The first element of the seal, cut from the file's own bytes and not encoded again, since a
    // signature covers exact bytes.
    Bytes sealInfoAlone;
    Bytes sequenceForm;  // SEQUENCE { seal information, certificate, algorithm }
};

// Each part must already be a complete DER element with tag and length; the parts are joined
// unchanged and get one SEQUENCE header. Parts of 3 and 5 bytes make 8 bytes of content behind the
// header 30 08.
Bytes sequenceOf(const std::vector<Bytes> &parts)
{
    Bytes content;
    for (const Bytes &part : parts)
        content.insert(content.end(), part.begin(), part.end());
    return ofd::DerEncoder::encodeSeq(content);
}

// In version 4 the seal information, certificate and algorithm are the first three elements at the
// top level. The checked at() throws on a seal with fewer elements instead of reading past the
// end.
MakerForms version4Forms(const Bytes &der)
{
    auto seal = ofd::SESeal_V4::createInstance(der);
    EXPECT_TRUE(seal);
    const std::vector<Bytes> elements = ofd::derElements(der);
    return {ofd::ASN1Utils::asn1OctetStringToVector(seal->getCert()),
            ofd::ASN1Utils::ASN1ObjectToString(seal->getSignAlgID().get()),
            ofd::ASN1Utils::asn1OctetStringToVector(seal->getSignedValue()), elements.at(0),
            sequenceOf({elements.at(0), elements.at(1), elements.at(2)})};
}

// In version 1 the certificate and algorithm sit one level deeper, inside the second element, so
// that element is split again before the SEQUENCE form is put together.
MakerForms version1Forms(const Bytes &der)
{
    auto sequence = ofd::ASN1Sequence::getInstance(der);
    auto seal = ofd::SESeal_V1::createInstance(sequence.get());
    EXPECT_TRUE(seal && seal->getSignInfo());
    const std::vector<Bytes> elements = ofd::derElements(der);
    const std::vector<Bytes> signInfo = ofd::derElements(elements.at(1));
    return {ofd::ASN1Utils::asn1OctetStringToVector(seal->getSignInfo()->getCert()),
            ofd::ASN1Utils::ASN1ObjectToString(seal->getSignInfo()->getSignatureAlgorithm().get()),
            ofd::ASN1Utils::asn1OctetStringToVector(seal->getSignInfo()->getSignData()), elements.at(0),
            sequenceOf({elements.at(0), signInfo.at(0), signInfo.at(1)})};
}

// Only one form is passed at a time; given both, a success would not tell which one the maker had
// signed. No verdict at all counts as not verified.
bool verifies(const MakerForms &forms, const Bytes &form)
{
    return ofd::verifyAnyForm(forms.algorithm, ofd::Certificate(forms.certificate), {form}, forms.signature).value_or(false);
}

TEST(CorpusValidation, MakerSignatureFormsOfTheCorpusSeals)
{
    struct Seal {
        const char *name;
        Bytes der;
        int version;
        // The two flags are the expected outcomes. The version 1 seals below verify only in the
        // SEQUENCE form, and the version 4 seals that verify do so only with the seal information
        // alone.
        bool sealInfoAlone;
        bool sequenceForm;
    };
    const std::vector<Seal> seals = {
        {"ses/seal_v1.esl", sealtest::corpusBytes("ses/seal_v1.esl"), 1, false, true},
        {"ses/seal_v4.esl", sealtest::corpusBytes("ses/seal_v4.esl"), 4, true, false},
        // Its maker certificate ended in 2019, a year before the seal was made: neither form verifies.
        {"ses/seal_data_v4.der", sealtest::corpusBytes("ses/seal_data_v4.der"), 4, false, false},
        {"seal_v1_outlines.ofd Seal.esl", sealtest::zipEntry("ofd/seal_v1_outlines.ofd", "Doc_0/Signs/Sign_0/Seal.esl"), 1,
         false, true},
        {"seal_v4.ofd Seal.esl", sealtest::zipEntry("ofd/seal_v4.ofd", "Doc_0/Signs/Sign_0/Seal.esl"), 4, true, false},
        {"two_seals.ofd Seal.esl", sealtest::zipEntry("ofd/two_seals.ofd", "Doc_0/Signs/Sign_1/Seal.esl"), 4, true, false},
    };
    // Both forms are tried on every seal, so a verifier that accepted the wrong form would fail
    // here too.
    for (const Seal &seal : seals) {
        const MakerForms forms = seal.version == 1 ? version1Forms(seal.der) : version4Forms(seal.der);
        EXPECT_EQ(verifies(forms, forms.sealInfoAlone), seal.sealInfoAlone) << seal.name << ": seal information alone";
        EXPECT_EQ(verifies(forms, forms.sequenceForm), seal.sequenceForm) << seal.name << ": the SEQUENCE form";
    }
}

}  // namespace
