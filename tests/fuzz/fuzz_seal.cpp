// Seal data from bytes: the bytes read as a seal signed value (version 1 or 4, with its seal picture as the
// page renderer takes it), as a seal of either version (the content of a .esl file) and as GB/T 35275 signed
// data; then the validator checks two fixed documents whose signed value file holds the bytes: a real
// package with a version 4 seal, and a Sign-type package whose signed data is made at start.
//
// With MARVANE_FUZZ_WRITE_SEEDS=<folder> the target only writes the signed values and seals of freshly made
// fixtures (versions 1 and 4, GB/T 35275 signed data) into the folder and exits: seeds that reach the
// signature checks.

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "FuzzSupport.h"
#include "SES/V1/SESeal_V1.h"
#include "SES/V4/SESeal_V4.h"
#include "SES/VersionParser.h"
#include "SigVerify/OFDValidator.h"
#include "SignatureFixtures.h"
#include "Signatures/StampAnnotEntity.h"
#include "common/ASN1Sequence.h"
#include "sm2strut/GBT35275Validate.h"

namespace {

using validatetest::Bytes;
using validatetest::MemoryPackage;

const char kList[] = "Doc_0/Signs/Signatures.xml";
const char kValue[] = "Doc_0/Signs/Sign_0/SignedValue.dat";
const char kSignature[] = "Doc_0/Signs/Sign_0/Signature.xml";
const char kSeal[] = "Doc_0/Signs/Sign_0/Seal.esl";

std::shared_ptr<MemoryPackage> sealDocument;
std::shared_ptr<MemoryPackage> signDocument;
Bytes signedFile;

void writeSeed(const std::string &folder, const std::string &name, const Bytes &bytes)
{
    if (FILE *file = std::fopen((folder + "/" + name).c_str(), "wb")) {
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
}

void writeFixtureSeeds(const std::string &folder)
{
    for (const bool version1 : {false, true}) {
        validatetest::SealFixture options;
        options.version1 = version1;
        validatetest::SealParts parts;
        validatetest::sealPackage(options, &parts);
        const std::string version = version1 ? "v1" : "v4";
        writeSeed(folder, "fixture_seal_" + version + ".esl", parts.seal);
        writeSeed(folder, "fixture_signed_value_" + version + ".dat", parts.signedValue);
    }
    writeSeed(folder, "fixture_signed_data.dat", signDocument->get(kValue));
}

void verifyWithValue(const std::shared_ptr<MemoryPackage> &package, const Bytes &value)
{
    package->put(kValue, value);
    ofd::OFDValidator validator(validatetest::loadSignatures(package, kList));
    (void)validator.executeOFDVerify();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    marvane::fuzz::startEngines();
    sealDocument = validatetest::corpusPackage("ofd/seal_v4.ofd");
    signDocument = validatetest::signPackage();
    signedFile = signDocument->get(kSignature);
    if (sealDocument->get(kSeal).empty() || signedFile.empty())
        abort();
    if (const char *folder = std::getenv("MARVANE_FUZZ_WRITE_SEEDS")) {
        writeFixtureSeeds(folder);
        // Straight out: the process-wide services keep their objects to the end, which is no leak.
        std::_Exit(0);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const Bytes bytes = marvane::fuzz::toBytes(data, size);

    // A signed value and the seal picture in it, as the page renderer reads them.
    ofd::StampAnnotEntity stamp(ofd::VersionParser::parseSES_SignatureVersion(bytes), ofd::SignedInfo());
    (void)stamp.getImageByte();

    // A seal file of either version.
    if (std::shared_ptr<ofd::SESeal_V4> seal = ofd::SESeal_V4::createInstance(bytes))
        (void)seal->getEsealInfo();
    if (std::shared_ptr<ofd::ASN1Sequence> sequence = ofd::ASN1Sequence::getInstance(bytes)) {
        if (std::shared_ptr<ofd::SESeal_V1> seal = ofd::SESeal_V1::createInstance(sequence.get()))
            (void)seal->getEsealInfo();
    }

    // GB/T 35275 signed data over a fixed signed file.
    ofd::SignatureStatusInfo record;
    (void)ofd::GBT35275Validate::validate("1.2.156.10197.1.501", signedFile, bytes, record);

    // The validator on the two fixed documents.
    verifyWithValue(sealDocument, bytes);
    verifyWithValue(signDocument, bytes);
    return 0;
}
