// Seal check on screen: for each signed OFD of the corpus, the time from StampVerifyManager::startVerification
// to the result arriving on the GUI thread, beside the engine's own stampValidator() time for the same
// document, and the GUI thread's longest stall meanwhile (how late a 10 ms timer fired). Median of five runs.
//
//   build/test/bin/seal_verify_bench [file.ofd ...]
//   build/test/bin/seal_verify_bench --once file.ofd   (one engine check and its verdicts, for /usr/bin/time)
//   build/test/bin/seal_verify_bench --abort-after MS file.ofd
//   build/test/bin/seal_verify_bench --verifications N
//
// `--once` also prints the check's processor time and how many SM2 signatures it verified; `--verifications N`
// prints the processor time of N SM2 verifications alone (a fresh key's signature verified over and over, each as
// the check verifies one), the floor a check of that many signatures cannot go under.
//
// `--abort-after MS` starts one engine check on a worker thread, as the program's seal service does, closes
// the document MS milliseconds later, as closing its tab does (which aborts the check), and prints how long
// after that the check ended (goal: 100 ms).
//
// Goals: the GUI thread never stalls 20 ms or more, and the service adds under 20 ms to the engine's time.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <ctime>
#include <memory>

#include <openssl/evp.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include "BenchSupport.h"
#include "Engineer.h"
#include "RenderControl.h"
#include "StampVerifyManager.h"
#include "common/EvpKey.h"
#include "sm2strut/EncrDigest.h"

namespace {

constexpr int kRuns = 5;

// The engine alone, on this thread, under the document's lock, as the worker calls it.
double engineMs(const Engineer &doc)
{
    QElapsedTimer timer;
    timer.start();
    const auto records = doc.signValidator();
    (void)records;
    return timer.nsecsElapsed() / 1e6;
}

struct ServiceRun {
    double totalMs = 0;
    double worstStallMs = 0;
};

// One request through the service, with a 10 ms timer on the GUI thread measuring how late it fires.
ServiceRun serviceRun(StampVerifyManager &manager, const Engineer &doc)
{
    ServiceRun run;
    QEventLoop loop;
    QElapsedTimer since;
    QElapsedTimer tick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(10);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        run.worstStallMs = std::max(run.worstStallMs, tick.nsecsElapsed() / 1e6 - 10.0);
        tick.restart();
    });
    const auto connection = QObject::connect(&manager, &StampVerifyManager::showVerificationResult, &loop,
                                             [&] { run.totalMs = since.nsecsElapsed() / 1e6; loop.quit(); });
    tick.start();
    ticker.start();
    since.start();
    manager.startVerification(&doc);
    loop.exec();
    QObject::disconnect(connection);
    // The interval in progress when the result came counts too.
    run.worstStallMs = std::max(run.worstStallMs, tick.nsecsElapsed() / 1e6 - 10.0);
    return run;
}

double processorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

// The processor time of `count` SM2 verifications alone, each made as the check makes one (a key already
// decoded); negative when no key could be made.
double verificationsAlone(std::uint64_t count)
{
    EVP_PKEY *made = EVP_PKEY_Q_keygen(nullptr, nullptr, "SM2");
    if (made == nullptr)
        return -1;
    const ofd::EvpPublicKey key(made);
    const std::vector<unsigned char> data(2048, 'd');
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    EVP_PKEY_CTX *keyContext = nullptr;
    std::vector<unsigned char> signature(EVP_PKEY_get_size(made));
    size_t length = signature.size();
    static const char id[] = "1234567812345678";
    if (EVP_DigestSignInit(context.get(), &keyContext, EVP_sm3(), nullptr, made) != 1 ||
        EVP_PKEY_CTX_set1_id(keyContext, id, sizeof id - 1) <= 0 ||
        EVP_DigestSign(context.get(), signature.data(), &length, data.data(), data.size()) != 1)
        return -1;
    signature.resize(length);
    ofd::EncrDigest_SM2 sm2;
    const double start = processorSeconds();
    for (std::uint64_t i = 0; i < count; ++i)
        if (!sm2.verify(data, &key, signature))
            return -1;
    return processorSeconds() - start;
}

// One check on a worker, the document closed `ms` after it started: how late after the close the check ended.
int reportAbort(const QString &file, int ms)
{
    std::shared_ptr<Engineer> doc = Engineer::makeEngineer(file);
    if (!doc)
        return 1;
    std::atomic<bool> ended{false};
    QElapsedTimer sinceStart;
    double endedAtMs = 0;
    size_t records = 0;
    sinceStart.start();
    std::thread worker([&] {
        // As StampVerifyWorker runs it: a control of its own, known to the document while the check runs.
        ofd::RenderControl control;
        records = doc->signValidator(control).size();
        endedAtMs = sinceStart.nsecsElapsed() / 1e6;
        ended = true;
    });
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (!ended.load() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const bool abortedFirst = !ended.load();
    double abortAtMs = 0;
    if (abortedFirst) {
        abortAtMs = sinceStart.nsecsElapsed() / 1e6;
        doc->close();
    }
    worker.join();
    std::fflush(stdout);
    const QString name = file.section('/', -1);
    if (!abortedFirst) {
        std::printf("%s: the check ended %.1f ms after its start, before the abort at %d ms (%zu records)\n",
                    qPrintable(name), endedAtMs, ms, records);
        return 0;
    }
    std::printf("%s: aborted %.1f ms after its start; the check ended %.1f ms after the abort (%zu records; goal: "
                "100 ms)\n",
                qPrintable(name), abortAtMs, endedAtMs - abortAtMs, records);
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(bench::quietDebug);
    QApplication app(argc, argv);
    QStringList files = app.arguments().mid(1);
    if (files.size() == 3 && files.front() == QStringLiteral("--abort-after"))
        return reportAbort(files.back(), files.at(1).toInt());
    if (files.size() == 2 && files.front() == QStringLiteral("--verifications")) {
        const std::uint64_t count = files.back().toULongLong();
        std::printf("%llu SM2 verifications alone: %.3f s of processor time\n",
                    static_cast<unsigned long long>(count), verificationsAlone(count));
        return 0;
    }
    if (files.size() == 2 && files.front() == QStringLiteral("--once")) {
        std::shared_ptr<Engineer> doc = Engineer::makeEngineer(files.back());
        if (!doc)
            return 1;
        QElapsedTimer timer;
        const std::uint64_t verifiedBefore = ofd::EncrDigest_SM2::verificationsMade();
        const double processorBefore = processorSeconds();
        timer.start();
        const auto records = doc->signValidator();
        const double ms = timer.nsecsElapsed() / 1e6;
        const double processor = processorSeconds() - processorBefore;
        const std::uint64_t verifications = ofd::EncrDigest_SM2::verificationsMade() - verifiedBefore;
        std::fflush(stdout);
        for (const auto &record : records) {
            std::printf("status %d, %zu finding(s)\n", record.status, record.findings.size());
            // The first finding's words, for a look at what the verdict says.
            if (!record.findings.empty())
                std::printf("  %s\n", record.findings.front().reason.c_str());
        }
        std::printf("one check: %.2f ms, %.3f s of processor time, %llu SM2 verifications\n", ms, processor,
                    static_cast<unsigned long long>(verifications));
        return 0;
    }
    if (files.isEmpty())
        for (const char *name : {"ofd/seal_v1_outlines.ofd", "ofd/seal_v4.ofd", "ofd/seal_v4_annots_attachments.ofd",
                                 "ofd/sign_raw_sm2.ofd", "ofd/two_seals.ofd", "ofd/riding_seal.ofd"})
            files << corpusFile(QString::fromLatin1(name));

    StampVerifyManager manager;
    // The engines print notes of their own while they read: the figures are kept and printed at the end.
    std::vector<std::string> lines;
    char line[256];
    std::snprintf(line, sizeof line, "%-40s %10s %10s %10s %12s", "file", "engine ms", "service ms", "added ms",
                  "GUI stall ms");
    lines.push_back(line);
    bool met = true;
    for (const QString &file : files) {
        std::shared_ptr<Engineer> doc = Engineer::makeEngineer(file);
        if (!doc) {
            std::snprintf(line, sizeof line, "%-40s does not open", qPrintable(file.section('/', -1)));
            lines.push_back(line);
            continue;
        }
        std::vector<double> engine, service, stall;
        for (int i = 0; i < kRuns; ++i) {
            engine.push_back(engineMs(*doc));
            const ServiceRun run = serviceRun(manager, *doc);
            service.push_back(run.totalMs);
            stall.push_back(run.worstStallMs);
        }
        const double worstStall = *std::max_element(stall.begin(), stall.end());
        const double added = bench::median(service) - bench::median(engine);
        met = met && worstStall < 20 && added < 20;
        std::snprintf(line, sizeof line, "%-40s %10.2f %10.2f %10.2f %12.2f", qPrintable(file.section('/', -1)),
                      bench::median(engine), bench::median(service), added, worstStall);
        lines.push_back(line);
    }
    std::fflush(stdout);
    for (const std::string &text : lines)
        std::printf("%s\n", text.c_str());
    std::printf("goals (stall < 20 ms, added < 20 ms): %s\n", met ? "met" : "NOT met");
    return 0;
}
