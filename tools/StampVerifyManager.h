#pragma once
// Seal and signature checks away from the GUI thread. One manager owns one thread with one worker; requests
// queue on that thread and each request whose document is still open gives exactly one result, in order,
// delivered on the manager's (GUI) thread.
//
//   auto *manager = new StampVerifyManager(row);
//   connect(manager, &StampVerifyManager::showVerificationResult, row, &Row::handleResult);
//   manager->startVerification(doc.get());   // doc is owned by a std::shared_ptr

#include <atomic>
#include <memory>
#include <mutex>

#include <QObject>
#include <QString>

#include "StampVerifyResult.h"

class Engineer;
class QThread;

// Request numbering shared by a manager and its worker: requests are numbered 1, 2, ... in the order sent,
// and every request numbered up to `cancelledUpTo` is dropped.
struct StampVerifyQueueState {
    std::atomic<long long> sent{0};
    std::atomic<long long> received{0};
    std::atomic<long long> cancelledUpTo{0};

    // The worker starts a check only while its request is not cancelled and the manager is there; false
    // when it may not. endCheck follows a started one.
    bool beginCheck(long long request);
    void endCheck();
    // The manager goes: no check starts after this. True when one is under way (it may still be inside
    // the engine).
    bool stop();

private:
    std::mutex mutex;
    bool checking = false;
    bool stopped = false;
};

// Runs one check per request on the manager's thread.
class StampVerifyWorker : public QObject {
    Q_OBJECT
public:
    explicit StampVerifyWorker(QObject *parent = nullptr);
    // The manager shares its request numbering so that cancelled requests are dropped.
    void setQueueState(std::shared_ptr<StampVerifyQueueState> state) { m_state = std::move(state); }

public slots:
    // The request holds a share of the document, so it cannot go away while queued or running. The check
    // runs only while the document is open (Engineer::signValidator), beside its renders and searches: a
    // document closed before its turn, or during the check, gives no result.
    void verifyStamp(std::shared_ptr<const Engineer> engineer);

signals:
    // Declared for a progress display; the check does not report progress.
    void verificationStarted();
    void verificationFinished(StampVerifyResult result, const QString &message,
                              const SignatureRecords &signatureAttributes);

private:
    bool cancelled(long long request) const;

    std::shared_ptr<StampVerifyQueueState> m_state;
};

class StampVerifyManager : public QObject {
    Q_OBJECT
public:
    explicit StampVerifyManager(QObject *parent = nullptr);
    // Stops the thread. A check under way is not waited for (its document's close asks it to stop): the
    // thread ends on its own after it, and its result goes nowhere.
    ~StampVerifyManager() override;

    // Queues a check of the document and returns at once. Nothing happens for a null pointer or for a
    // document that no std::shared_ptr owns (its lifetime could not be guaranteed on the other thread).
    void startVerification(const Engineer *engineer);
    // Drops the requests that have not started yet and the result of the one running, if any (the owner
    // calls this before it closes the document). Later requests run as usual.
    void cancelPending();

    // The user-facing name of an outcome; "未知结果" for values without a name.
    static QString resultToString(StampVerifyResult result);

signals:
    void startVerificationSignal(std::shared_ptr<const Engineer> engineer);
    void showVerificationProgress();
    void showVerificationResult(StampVerifyResult result, const QString &message,
                                const SignatureRecords &signatureAttributes);

public slots:
    void handleVerificationStarted();
    void handleVerificationFinished(StampVerifyResult result, const QString &message,
                                    const SignatureRecords &signatureAttributes);

private:
    QThread *m_thread = nullptr;
    StampVerifyWorker *m_worker = nullptr;
    std::shared_ptr<StampVerifyQueueState> m_state;
};
