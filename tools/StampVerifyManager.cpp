#include "StampVerifyManager.h"

#include <QScopeGuard>
#include <QThread>
#include <QtDebug>

#include "Engineer.h"
#include "RenderControl.h"
#include "WorkerThreadEnd.h"
#include "SealFindingText.h"
#include "SealVerdictLook.h"

namespace {

const char *const kNoSignature = "该文档不包含数字签名。";

struct Verdict {
    StampVerifyResult result;
    QString message;
};

// The outcome of a non-empty record list: any verdict other than Verified counts as a failure.
Verdict judge(const SignatureRecords &records)
{
    int failed = 0;
    int passed = 0;
    for (const ofd::SignatureStatusInfo &record : records)
        (record.verified() ? passed : failed) += 1;
    if (failed == 0) {
        // Only the kind of the last record picks the wording.
        const bool seal = records.back().sigType == 0;
        return {StampVerifyResult::Valid,
                seal ? QStringLiteral("受签章保护的文档内容<b>未被修改</b>。签章者身份有效性未知。")
                     : QStringLiteral("受签名保护的文档内容<b>未被修改</b>。签名者身份有效性未知。")};
    }
    QString message = passed == 0 ? QStringLiteral("文档中有<b>%1</b>个数字签名验证<b>失败</b>。").arg(failed)
                                  : QStringLiteral("文档中有<b>%1</b>个数字签名验证<b>失败</b>，<b>%2</b>个验证<b>成功</b>。")
                                        .arg(failed)
                                        .arg(passed);
    // What the first failed signature's checks found, so the bar tells an old seal from a forged one.
    for (const ofd::SignatureStatusInfo &record : records) {
        if (!record.verified()) {
            message += sealtext::failureTexts(record).join(QString());
            break;
        }
    }
    return {StampVerifyResult::Invalid, message};
}

}  // namespace

bool StampVerifyQueueState::beginCheck(long long request)
{
    std::lock_guard<std::mutex> lock(mutex);
    if (stopped || request <= cancelledUpTo.load())
        return false;
    checking = true;
    return true;
}

void StampVerifyQueueState::endCheck()
{
    std::lock_guard<std::mutex> lock(mutex);
    checking = false;
}

bool StampVerifyQueueState::stop()
{
    std::lock_guard<std::mutex> lock(mutex);
    stopped = true;
    return checking;
}

StampVerifyWorker::StampVerifyWorker(QObject *parent) : QObject(parent) {}

bool StampVerifyWorker::cancelled(long long request) const
{
    return m_state && request <= m_state->cancelledUpTo.load();
}

void StampVerifyWorker::verifyStamp(std::shared_ptr<const Engineer> engineer)
{
    const long long request = m_state ? ++m_state->received : 0;
    if (!engineer || (m_state && !m_state->beginCheck(request)))
        return;

    Verdict verdict{StampVerifyResult::NoSignature, QString::fromUtf8(kNoSignature)};
    SignatureRecords records;
    {
        const auto checked = qScopeGuard([this] {
            if (m_state)
                m_state->endCheck();
        });
        // The check is the document's operation: its close asks it to stop. It reads the package beside
        // the renders and searches of the same document, which go on meanwhile.
        ofd::RenderControl control;
        if (!engineer->isOpened())
            return;
        if (engineer->hasSignature())
            records = engineer->signValidator(control);
        if (control.isAborted())
            return;
    }
    if (!records.empty())
        verdict = judge(records);
    if (cancelled(request))
        return;
    emit verificationFinished(verdict.result, verdict.message, records);
}

StampVerifyManager::StampVerifyManager(QObject *parent)
    : QObject(parent), m_state(std::make_shared<StampVerifyQueueState>())
{
    qRegisterMetaType<StampVerifyResult>("StampVerifyResult");
    qRegisterMetaType<SignatureRecords>("std::vector<ofd::SignatureStatusInfo>");
    qRegisterMetaType<std::shared_ptr<const Engineer>>("std::shared_ptr<const Engineer>");

    m_thread = new QThread(this);
    m_worker = new StampVerifyWorker();
    m_worker->setQueueState(m_state);
    m_worker->moveToThread(m_thread);

    connect(m_thread, &QThread::started, this, [] { qDebug() << "验证线程已启动"; });
    connect(this, &StampVerifyManager::startVerificationSignal, m_worker, &StampVerifyWorker::verifyStamp,
            Qt::QueuedConnection);
    connect(m_worker, &StampVerifyWorker::verificationStarted, this, &StampVerifyManager::handleVerificationStarted);
    connect(m_worker, &StampVerifyWorker::verificationFinished, this,
            &StampVerifyManager::handleVerificationFinished);
    m_thread->start();
}

StampVerifyManager::~StampVerifyManager()
{
    if (m_state->stop()) {
        m_worker->disconnect();
        endWorkerThreadLater(m_thread, m_worker);
        return;
    }
    m_thread->quit();
    m_thread->wait();
    // The worker is deleted here, on the GUI thread once its thread has been joined (as the render worker
    // is), rather than on the finishing thread while this object is being destroyed.
    delete m_worker;
}

void StampVerifyManager::startVerification(const Engineer *engineer)
{
    if (!engineer)
        return;
    std::shared_ptr<const Engineer> share = engineer->weak_from_this().lock();
    if (!share) {
        qWarning() << "seal check skipped: the document is not held by a shared pointer";
        return;
    }
    ++m_state->sent;
    emit startVerificationSignal(std::move(share));
}

void StampVerifyManager::cancelPending()
{
    m_state->cancelledUpTo.store(m_state->sent.load());
}

void StampVerifyManager::handleVerificationStarted()
{
    emit showVerificationProgress();
}

void StampVerifyManager::handleVerificationFinished(StampVerifyResult result, const QString &message,
                                                    const SignatureRecords &signatureAttributes)
{
    emit showVerificationResult(result, message, signatureAttributes);
}

QString StampVerifyManager::resultToString(StampVerifyResult result)
{
    return sealLook(result).words;
}
