// The seal check service: outcomes and messages through the fake engine, delivery on the GUI thread, order,
// lifetime of documents and managers, and the real signed documents of the corpus.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include "Engineer.h"
#include "FakeEngine.h"
#include "QtPrinters.h"
#include "SearchBus.h"
#include "SigVerify/OperationLimit.h"
#include "StampVerifyManager.h"
#include "TestSupport.h"
#include "WaitFor.h"

using marvane::test::FakeEngine;
using marvane::test::openFakeDocument;

namespace {

// Results wait for a worker thread; sanitizer builds on a busy machine take seconds where others take
// milliseconds.
constexpr int kResultWaitMs = 20000;

ofd::SignatureStatusInfo record(int sigType, int status, const std::string &name = "seal")
{
    ofd::SignatureStatusInfo info;
    info.sigType = sigType;
    info.status = status;
    info.sealName = name;
    return info;
}

ofd::SignatureStatusInfo withFindings(ofd::SignatureStatusInfo info, const std::vector<ofd::SignatureFinding::Check> &checks)
{
    for (ofd::SignatureFinding::Check check : checks)
        info.findings.push_back({check, info.status, "engine words"});
    return info;
}

// A ready fake document whose handler reports signatures and whose check returns the records after the delay.
std::shared_ptr<Engineer> signedDocument(const std::shared_ptr<FakeEngine> &engine, int delayMs = 0,
                                         std::vector<ofd::SignatureStatusInfo> records = {record(0, 0)})
{
    engine->config.signatures = true;
    engine->config.signatureRecords = std::move(records);
    engine->config.validationDelay = std::chrono::milliseconds(delayMs);
    return openFakeDocument(engine);
}

// What one showVerificationResult carried, and the thread it arrived on.
struct Delivered {
    StampVerifyResult result = StampVerifyResult::NoSignature;
    QString message;
    SignatureRecords records;
    QThread *thread = nullptr;
};

class ResultRecorder : public QObject {
public:
    explicit ResultRecorder(StampVerifyManager &manager)
    {
        connect(&manager, &StampVerifyManager::showVerificationResult, this,
                [this](StampVerifyResult result, const QString &message, const SignatureRecords &records) {
                    delivered.push_back({result, message, records, QThread::currentThread()});
                });
    }
    std::vector<Delivered> delivered;
};

struct OutcomeCase {
    const char *name;
    bool handlerReportsSignatures;
    std::vector<ofd::SignatureStatusInfo> records;
    StampVerifyResult result;
    const char *message;
};

void PrintTo(const OutcomeCase &c, std::ostream *os)
{
    *os << c.name;
}

class StampVerifyOutcome : public ::testing::TestWithParam<OutcomeCase> {};

}  // namespace

TEST_P(StampVerifyOutcome, ResultMessageAndRecordsArriveOnTheGuiThread)
{
    const OutcomeCase &c = GetParam();
    auto engine = std::make_shared<FakeEngine>();
    engine->config.signatures = c.handlerReportsSignatures;
    engine->config.signatureRecords = c.records;
    std::shared_ptr<Engineer> doc = openFakeDocument(engine);
    ASSERT_TRUE(doc);

    StampVerifyManager manager;
    ResultRecorder recorder(manager);
    manager.startVerification(doc.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.delivered.size() == size_t(1); }, kResultWaitMs));

    const Delivered &got = recorder.delivered.front();
    EXPECT_EQ(int(got.result), int(c.result));
    EXPECT_EQ(got.message, QString::fromUtf8(c.message));
    EXPECT_EQ(got.thread, QThread::currentThread());
    const bool listExpected = c.result != StampVerifyResult::NoSignature;
    ASSERT_EQ(got.records.size(), listExpected ? c.records.size() : 0u);
    for (size_t i = 0; i < got.records.size(); ++i)
        EXPECT_EQ(got.records[i].sealName, c.records[i].sealName) << "records pass through in the engine's order";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StampVerifyOutcome,
    ::testing::Values(
        OutcomeCase{"NoSignature", false, {record(0, 0)}, StampVerifyResult::NoSignature, "该文档不包含数字签名。"},
        OutcomeCase{"SignaturesButNoRecord", true, {}, StampVerifyResult::NoSignature, "该文档不包含数字签名。"},
        OutcomeCase{"AllPassedLastSeal", true, {record(1, 0, "a"), record(1, 0, "b"), record(0, 0, "c")},
                    StampVerifyResult::Valid, "受签章保护的文档内容<b>未被修改</b>。签章者身份有效性未知。"},
        OutcomeCase{"AllPassedLastSignature", true, {record(0, 0, "a"), record(0, 0, "b"), record(1, 0, "c")},
                    StampVerifyResult::Valid, "受签名保护的文档内容<b>未被修改</b>。签名者身份有效性未知。"},
        OutcomeCase{"OneOfThreeFailed", true, {record(0, 0, "a"), record(0, 1, "b"), record(0, 0, "c")},
                    StampVerifyResult::Invalid,
                    "文档中有<b>1</b>个数字签名验证<b>失败</b>，<b>2</b>个验证<b>成功</b>。受签章保护的文档内容<b>已被修改</b>。"},
        OutcomeCase{"TwoFailed", true, {record(0, 3, "a"), record(1, 5, "b")}, StampVerifyResult::Invalid,
                    "文档中有<b>2</b>个数字签名验证<b>失败</b>。签章的时间不在所要求的有效期内。"},
        OutcomeCase{"StatusSevenCountsAsFailed", true, {record(0, 7, "a")}, StampVerifyResult::Invalid,
                    "文档中有<b>1</b>个数字签名验证<b>失败</b>。签章未能通过验证。"},
        // The bar says what the first failed signature's checks found, in their own words.
        OutcomeCase{"FindingsOfTheFirstFailure", true,
                    {record(0, 0, "a"),
                     withFindings(record(0, 3, "b"), {ofd::SignatureFinding::SealMadeBeforeMakerCertificate}),
                     withFindings(record(1, 1, "c"), {ofd::SignatureFinding::SignedValue})},
                    StampVerifyResult::Invalid,
                    "文档中有<b>2</b>个数字签名验证<b>失败</b>，<b>1</b>个验证<b>成功</b>。印章的制作日期早于制章者证书的生效时间。"}),
    [](const ::testing::TestParamInfo<OutcomeCase> &info) { return std::string(info.param.name); });

TEST(StampVerifyManager, TwoQuickRequestsGiveTwoResultsInOrder)
{
    auto engine = std::make_shared<FakeEngine>();
    std::shared_ptr<Engineer> doc = signedDocument(engine, 0, {record(0, 0, "first")});
    auto other = std::make_shared<FakeEngine>();
    std::shared_ptr<Engineer> unsigned_ = openFakeDocument(other);
    ASSERT_TRUE(doc && unsigned_);

    StampVerifyManager manager;
    ResultRecorder recorder(manager);
    manager.startVerification(doc.get());
    manager.startVerification(unsigned_.get());
    manager.startVerification(doc.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.delivered.size() == size_t(3); }, kResultWaitMs));
    EXPECT_EQ(int(recorder.delivered[0].result), int(StampVerifyResult::Valid));
    EXPECT_EQ(int(recorder.delivered[1].result), int(StampVerifyResult::NoSignature));
    EXPECT_EQ(int(recorder.delivered[2].result), int(StampVerifyResult::Valid));
    EXPECT_EQ(recorder.delivered[2].records.size(), 1u);
    EXPECT_EQ(engine->overlaps.load(), 0);
}

TEST(StampVerifyManager, NullDocumentQueuesNothing)
{
    StampVerifyManager manager;
    QSignalSpy requests(&manager, &StampVerifyManager::startVerificationSignal);
    manager.startVerification(nullptr);
    EXPECT_EQ(requests.count(), 0);
}

TEST(StampVerifyManager, RequestKeepsTheDocumentAlive)
{
    auto engine = std::make_shared<FakeEngine>();
    std::shared_ptr<Engineer> doc = signedDocument(engine, 100);
    ASSERT_TRUE(doc);
    std::weak_ptr<Engineer> watch = doc;

    StampVerifyManager manager;
    ResultRecorder recorder(manager);
    manager.startVerification(doc.get());
    doc.reset();  // the tab lets go of its document while the check is queued or running
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.delivered.size() == size_t(1); }, kResultWaitMs));
    EXPECT_EQ(int(recorder.delivered[0].result), int(StampVerifyResult::Valid));
    ASSERT_TRUE(QTest::qWaitFor([&] { return watch.expired(); }, kResultWaitMs));  // the request's share is released after the check
}

TEST(StampVerifyManager, DocumentClosedBeforeItsTurnGivesNoResult)
{
    auto engine = std::make_shared<FakeEngine>();
    std::shared_ptr<Engineer> slow = signedDocument(engine, 100);
    auto second = std::make_shared<FakeEngine>();
    std::shared_ptr<Engineer> closing = signedDocument(second);
    ASSERT_TRUE(slow && closing);

    StampVerifyManager manager;
    ResultRecorder recorder(manager);
    manager.startVerification(slow.get());
    manager.startVerification(closing.get());
    ASSERT_TRUE(engine->waitForValidationStarted());
    closing->close();  // while the first check runs, the second document's tab closes
    manager.startVerification(slow.get());
    // Results come in request order: had the closed document given one, it would be among these two.
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.delivered.size() == size_t(2); }, kResultWaitMs));
    EXPECT_EQ(second->validations.load(), 0) << "the closed document was not checked";
    for (const Delivered &got : recorder.delivered)
        EXPECT_EQ(int(got.result), int(StampVerifyResult::Valid));
}

// A check that does not stop (the fake holds it inside the engine, whatever its control says): the close
// returns at once and asks it to stop; the document goes on the check's thread when it ends, and the result
// for the closed document is dropped.
TEST(StampVerifyManager, CloseDuringTheCheckReturnsAtOnceAndDropsItsResult)
{
    auto engine = std::make_shared<FakeEngine>();
    std::shared_ptr<Engineer> doc = signedDocument(engine);
    ASSERT_TRUE(doc);

    StampVerifyManager manager;
    ResultRecorder recorder(manager);
    engine->blockOperations();
    manager.startVerification(doc.get());
    ASSERT_TRUE(engine->waitForBlockedOperation());
    doc->close();
    EXPECT_TRUE(engine->operationBlocked()) << "the close returned while the check ran";
    EXPECT_EQ(engine->handlersDeleted.load(), 0);
    doc.reset();
    engine->unblockOperations();
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->handlersDeleted.load() == 1; }, kResultWaitMs));
    EXPECT_EQ(engine->operationsEndedAborted.load(), 1) << "the check was asked to stop";
    EXPECT_EQ(engine->handlersDeletedOnGuiThread.load(), 0);
    EXPECT_EQ(engine->overlaps.load(), 0);
    QTest::qWait(50);
    EXPECT_TRUE(recorder.delivered.empty());
}

TEST(StampVerifyManager, CancelledRequestsGiveNoResult)
{
    auto engine = std::make_shared<FakeEngine>();
    std::shared_ptr<Engineer> doc = signedDocument(engine, 100);
    ASSERT_TRUE(doc);

    StampVerifyManager manager;
    ResultRecorder recorder(manager);
    manager.startVerification(doc.get());
    manager.startVerification(doc.get());
    ASSERT_TRUE(engine->waitForValidationStarted());
    manager.cancelPending();  // the running check's result and the queued request are dropped
    manager.startVerification(doc.get());
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.delivered.size() == size_t(1); }, kResultWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->validations.load() == 2; }, kResultWaitMs));
}

// The manager goes while a check that does not stop runs: its thread ends on its own after the check.
TEST(StampVerifyManager, DeletingTheManagerDoesNotWaitForARunningCheck)
{
    auto engine = std::make_shared<FakeEngine>();
    std::shared_ptr<Engineer> doc = signedDocument(engine);
    ASSERT_TRUE(doc);

    auto *manager = new StampVerifyManager;
    engine->blockOperations();
    manager->startVerification(doc.get());
    ASSERT_TRUE(engine->waitForBlockedOperation());
    delete manager;
    EXPECT_TRUE(engine->operationBlocked()) << "the destructor returned while the check ran";
    engine->unblockOperations();
    ASSERT_TRUE(QTest::qWaitFor([&] { return engine->validationsFinished.load() == 1; }, kResultWaitMs));
    QTest::qWait(20);  // the result queued for the deleted manager goes nowhere
}

TEST(StampVerifyManager, ResultNames)
{
    const std::pair<int, const char *> table[] = {
        {0, "未知结果"}, {1, "验证成功"}, {2, "无效签章"}, {3, "签章过期"},
        {4, "内容被篡改"}, {5, "证书错误"}, {6, "未知错误"}, {7, "未知结果"}, {-1, "未知结果"},
    };
    for (const auto &[value, text] : table)
        EXPECT_EQ(StampVerifyManager::resultToString(StampVerifyResult(value)), QString::fromUtf8(text)) << value;
}

// The real engines over the signed documents of the corpus: the outcome and how many records come back.
TEST(StampVerifyManager, CorpusDocuments)
{
    struct Case {
        const char *file;
        StampVerifyResult result;
        size_t records;
        const char *message;
    };
    const Case cases[] = {
        {"ofd/helloworld.ofd", StampVerifyResult::NoSignature, 0, "该文档不包含数字签名。"},
        {"pdf/four_pages.pdf", StampVerifyResult::NoSignature, 0, "该文档不包含数字签名。"},
        {"ofd/seal_v4_annots_attachments.ofd", StampVerifyResult::Valid, 1,
         "受签章保护的文档内容<b>未被修改</b>。签章者身份有效性未知。"},
        {"ofd/two_seals.ofd", StampVerifyResult::Invalid, 2,
         "文档中有<b>1</b>个数字签名验证<b>失败</b>，<b>1</b>个验证<b>成功</b>。签章后文档的签章列表被改动（通常是之后又加盖了签章）。"},
        {"ofd/seal_v4.ofd", StampVerifyResult::Invalid, 1,
         "文档中有<b>1</b>个数字签名验证<b>失败</b>。签章时间晚于印章有效期的结束，签章时印章已过期。"
         "签章时间晚于签章者证书的失效时间，签章时证书已过期。"},
        // A bare signature value without the signer's certificate cannot be checked: it is not called wrong.
        {"ofd/sign_raw_sm2.ofd", StampVerifyResult::Invalid, 1,
         "文档中有<b>1</b>个数字签名验证<b>失败</b>。无法校验签名值：签名值的格式无法识别，或签名值中没有签名者证书。"},
    };
    StampVerifyManager manager;
    ResultRecorder recorder(manager);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        std::shared_ptr<Engineer> doc = Engineer::makeEngineer(marvane::test::corpusPath(c.file));
        ASSERT_TRUE(doc && doc->isOpened());
        const size_t before = recorder.delivered.size();
        manager.startVerification(doc.get());
        ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.delivered.size() == before + 1; }, kResultWaitMs));
        const Delivered &got = recorder.delivered.back();
        EXPECT_EQ(int(got.result), int(c.result));
        EXPECT_EQ(got.message, QString::fromUtf8(c.message));
        EXPECT_EQ(got.records.size(), c.records);
    }
}

namespace {

// Holds a seal check inside the engine: the check's processor clock, asked first as the check starts, waits
// until the test lets it go.
std::atomic<bool> g_checkInside{false};
std::atomic<bool> g_checkLetGo{false};

double heldClock()
{
    g_checkInside = true;
    while (!g_checkLetGo.load())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return 0;
}

}  // namespace

// The check reads the package beside the document's other work: while it is held inside, a search of the
// document asked on another thread gets its hits, and the check then ends with its result.
TEST(StampVerifyManager, ASearchAskedDuringTheCheckGetsItsHits)
{
    std::shared_ptr<Engineer> doc = Engineer::makeEngineer(marvane::test::corpusPath("ofd/seal_v4.ofd"));
    ASSERT_TRUE(doc && doc->isOpened());
    StampVerifyManager manager;
    ResultRecorder recorder(manager);
    g_checkInside = false;
    g_checkLetGo = false;
    ofd::OperationLimit::setClock(heldClock);
    manager.startVerification(doc.get());
    ASSERT_TRUE(marvane::test::waitFor([] { return g_checkInside.load(); }, kResultWaitMs));

    std::atomic<int> hits{0};
    std::atomic<bool> searched{false};
    std::thread searcher([&] {
        SearchBus bus;
        QObject::connect(&bus, &SearchBus::found, [&](const OfdSearchResults &results) { hits += int(results.size()); });
        if (bus.start(doc.get(), {QStringLiteral("OFD")}, 0, {}, 0))
            bus.processSearch();
        searched = true;
    });
    // Were the check to hold the engine lock, the search would wait for it: the check is let go after a
    // while in any case, so that the test ends.
    const bool searchedWhileHeld = marvane::test::waitFor([&] { return searched.load(); }, kResultWaitMs);
    g_checkLetGo = true;
    searcher.join();
    EXPECT_TRUE(searchedWhileHeld) << "the search waited for the check";
    EXPECT_GT(hits.load(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return recorder.delivered.size() == size_t(1); }, kResultWaitMs));
    ofd::OperationLimit::setClock(nullptr);
    EXPECT_EQ(recorder.delivered.front().records.size(), 1u);
}
