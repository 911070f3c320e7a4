// The seal and signature validator on the real documents of the corpus.

#include "SigVerify/OFDValidator.h"
#include "ValidateTestSupport.h"

#include <gtest/gtest.h>

#include <iostream>
#include "SealTestSupport.h"

using namespace validatetest;

namespace {

struct Case {
    const char *file;
    const char *list;
};

TEST(CorpusValidation, Explore)
{
    sealtest::startEngineLog();
    for (const Case c : {Case{"ofd/seal_v4_annots_attachments.ofd", "Doc_0/Signs/Signatures.xml"},
                         Case{"ofd/two_seals.ofd", "Doc_0/Signs/Signatures.xml"},
                         Case{"ofd/seal_v4.ofd", "Doc_0/Signs/Signatures.xml"},
                         Case{"ofd/riding_seal.ofd", "Doc_0/Signs/Signatures.xml"},
                         Case{"ofd/seal_v1_outlines.ofd", "Doc_0/Signatures.xml"},
                         Case{"ofd/sign_raw_sm2.ofd", "Doc_0/Signs/Signatures.xml"}}) {
        auto package = corpusPackage(c.file);
        auto signatures = loadSignatures(package, c.list);
        std::cout << c.file << " entries=" << signatures->getSignatureInfos().size() << " loaded=" << signatures->getSignatures().size() << "\n";
        ofd::OFDValidator validator(signatures);
        for (const ofd::SignatureStatusInfo &r : validator.executeOFDVerify()) {
            std::cout << c.file << " status=" << r.status << " type=" << r.sigType << " signer=" << r.signer
                      << " provider=" << r.provider << " time=" << r.signTime << " seal=" << r.sealName
                      << " valid=" << r.sealValidStart << ".." << r.sealValidEnd << " created=" << r.sealCreateDate
                      << " alg=" << r.signatureAlgorithm << " version=" << r.version << " sealVersion=" << r.sealVersion
                      << " vendor=" << r.sealVendorId << " id=" << r.sealId << "\n";
        }
    }
    std::cout << sealtest::loggedText();
}

}  // namespace
