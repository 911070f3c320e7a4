// Seal verification as the workspace asks for it: a corpus package opened by the OFD engine, then its
// document's stampValidator().

#include "Document/Document.h"
#include "Engine/OFDFileHandler.h"
#include "Signatures/Signatures.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::vector<int> statusesOf(const char *file)
{
    ofd::OFDFileHandler handler;
    const QByteArray path = marvane::test::corpusPath(file).toUtf8();
    EXPECT_TRUE(handler.openFile(path.toStdString())) << file;
    ofd::IDocument *document = handler.getCurrDoc();
    EXPECT_NE(document, nullptr) << file;
    std::vector<int> statuses;
    if (document != nullptr) {
        for (const ofd::SignatureStatusInfo &record : document->stampValidator())
            statuses.push_back(record.status);
    }
    handler.closeFile();
    return statuses;
}

TEST(DocumentStampValidator, CorpusPackagesGiveTheirMeasuredRecords)
{
    EXPECT_EQ(statusesOf("ofd/seal_v4_annots_attachments.ofd"), std::vector<int>({0}));
    EXPECT_EQ(statusesOf("ofd/two_seals.ofd"), std::vector<int>({1, 0}));
    EXPECT_EQ(statusesOf("ofd/seal_v4.ofd"), std::vector<int>({3}));
    EXPECT_EQ(statusesOf("ofd/riding_seal.ofd"), std::vector<int>({3}));
    EXPECT_EQ(statusesOf("ofd/seal_v1_outlines.ofd"), std::vector<int>({1}));
    EXPECT_EQ(statusesOf("ofd/sign_raw_sm2.ofd"), std::vector<int>({6}));
    EXPECT_TRUE(statusesOf("ofd/helloworld.ofd").empty());
}

TEST(DocumentStampValidator, HandlerReportsItsSignatures)
{
    ofd::OFDFileHandler handler;
    ASSERT_TRUE(handler.openFile(marvane::test::corpusPath("ofd/two_seals.ofd").toUtf8().toStdString()));
    EXPECT_TRUE(handler.hasSignature());
    const auto signatures = handler.getSignaturesObject().lock();
    ASSERT_TRUE(signatures);
    EXPECT_EQ(signatures->getSignatures().size(), 2u);
    EXPECT_EQ(signatures->getMaxSignId(), "s006") << "the first MaxSignId element counts";
}

}  // namespace
