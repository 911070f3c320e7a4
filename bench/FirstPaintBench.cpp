// Start to first painted page: the real program started with `--OpenFile FILE` on an X display, timed two
// ways, median of five starts each with a fresh HOME and XDG_RUNTIME_DIR:
//   outside - from the launch until a screenshot shows the page's white rectangle with ink on it;
//   inside  - from the launch until the program's debug line "first page painted at <ms>" (the first paint
//             of the canvas with a page image).
// Beside it `mutool draw` of page 1 at 96 dpi (process start included) for PDF files, and where `evince` is
// installed its start to the first page with ink on the screen (skipped when it is missing). Goal: under
// 1 s for the corpus files, at most the viewer's time.
//   build/test/bin/first_paint_bench [file ...]
// Without files: helloworld.ofd, eleven_pages_font.ofd, four_pages.pdf and the 1000-page PDF and OFD of
// ThousandPages.h. Without a display it runs itself under `xvfb-run -a`. Run a Release build for figures
// worth comparing.
#include <algorithm>
#include <string>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "BenchCorpus.h"
#include "ProgramBench.h"
#include "ScreenPolling.h"
#include "ThousandPages.h"

namespace {

constexpr int kRuns = 5;

// Milliseconds from `launched` (ms since the epoch) until the screen shows a page with ink inside `body`;
// -1 after 30 s.
double waitForInk(qint64 launched, const QRect &body)
{
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        const QImage shot = marvane::test::grabScreen();
        const marvane::test::PageOnScreen page = marvane::test::findPage(shot, body);
        if (page.found() && page.ink > 20)
            return double(QDateTime::currentMSecsSinceEpoch() - launched);
        QThread::msleep(5);
    }
    return -1;
}

// The time of the program's "first page painted" line, from its standard error; -1 when there is none.
double insideTime(const QByteArray &log, qint64 launched)
{
    static const QRegularExpression line(QStringLiteral("first page painted at (\\d+) ms"));
    const QRegularExpressionMatch match = line.match(QString::fromUtf8(log));
    return match.hasMatch() ? double(match.captured(1).toLongLong() - launched) : -1;
}

// The peer viewer's start to its first page with ink anywhere on the screen, in the same fresh-home set-up;
// -1 when it is not installed (it is not part of the set-up) or shows nothing within 30 s.
double evinceFirstPaint(const QString &file)
{
    static const QString evince = QStandardPaths::findExecutable(QStringLiteral("evince"));
    if (evince.isEmpty())
        return -1;
    bench::FreshStart start;
    QProcess viewer;
    viewer.setProcessEnvironment(start.environment());
    viewer.setStandardErrorFile(QProcess::nullDevice());
    viewer.setStandardOutputFile(QProcess::nullDevice());
    const qint64 launched = QDateTime::currentMSecsSinceEpoch();
    viewer.start(evince, {file});
    const double seen = waitForInk(launched, QGuiApplication::primaryScreen()->geometry());
    bench::terminate(viewer);
    return seen;
}

double mutoolDraw(const QString &file, const QString &scratch)
{
    QElapsedTimer clock;
    clock.start();
    const int code = QProcess::execute("mutool", {"draw", "-q", "-r", "96", "-o", scratch, file, "1"});
    return code == 0 ? double(clock.nsecsElapsed()) / 1e6 : -1;
}

void measure(const QString &program, const QString &label, const QString &file, const QString &scratch)
{
    std::vector<double> outside, inside, peer, viewer;
    for (int run = 0; run < kRuns; ++run) {
        bench::FreshStart start;
        QProcess reader;
        reader.setProcessEnvironment(start.environment());
        // Into files, so a chatty program never blocks on a full pipe.
        const QString errors = start.home.filePath("stderr.txt");
        reader.setStandardErrorFile(errors);
        reader.setStandardOutputFile(QProcess::nullDevice());
        const qint64 launched = QDateTime::currentMSecsSinceEpoch();
        reader.start(program, {"--OpenFile", file});
        // Right of the side columns: their panels share the canvas's grey and would hide the page's centring.
        const double seen = waitForInk(launched, marvane::test::windowBody());
        bench::terminate(reader);
        QFile log(errors);
        const double painted = log.open(QIODevice::ReadOnly) ? insideTime(log.readAll(), launched) : -1;
        if (seen >= 0)
            outside.push_back(seen);
        if (painted >= 0)
            inside.push_back(painted);
        if (file.endsWith(".pdf", Qt::CaseInsensitive)) {
            peer.push_back(mutoolDraw(file, scratch));
            if (const double shown = evinceFirstPaint(file); shown >= 0)
                viewer.push_back(shown);
        }
    }
    char line[256];
    std::snprintf(line, sizeof line, "%-28s outside %8.1f ms  inside %8.1f ms  (%zu/%d seen) %s", qPrintable(label),
                  bench::median(outside), bench::median(inside), outside.size(), kRuns,
                  bench::median(outside) >= 0 && bench::median(outside) < 1000 ? "ok" : "SLOW");
    std::string peers;
    if (!peer.empty())
        peers += QStringLiteral("   mutool draw %1 ms").arg(bench::median(peer), 8, 'f', 1).toStdString();
    if (!viewer.empty())
        peers += QStringLiteral("   evince %1 ms (ours %2 x)")
                     .arg(bench::median(viewer), 8, 'f', 1)
                     .arg(bench::median(outside) / bench::median(viewer), 0, 'f', 2)
                     .toStdString();
    std::printf("%s%s\n", line, peers.c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char *argv[])
{
    if (const int code = bench::runUnderXvfbWithoutDisplay(argc, argv); code >= 0)
        return code;
    QApplication app(argc, argv);
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath("Marvane");
    QTemporaryDir folder;
    const QString scratch = folder.filePath("mutool.png");

    std::printf("start to first painted page, median of %d starts (goal < 1000 ms for corpus files)\n", kRuns);
    if (argc > 1) {
        for (int i = 1; i < argc; ++i) {
            const QString file = QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
            measure(program, QFileInfo(file).fileName(), file, scratch);
        }
        return 0;
    }
    for (const char *name : {"ofd/helloworld.ofd", "ofd/eleven_pages_font.ofd", "pdf/four_pages.pdf"})
        measure(program, QString::fromLatin1(name), corpusFile(QString::fromLatin1(name)), scratch);
    const QString pdf = bench::makeThousandPagePdf(folder.path());
    if (!pdf.isEmpty())
        measure(program, "1000-page PDF", pdf, scratch);
    const QString ofd = bench::makeThousandPageOfd(folder.path());
    if (!ofd.isEmpty())
        measure(program, "1000-page OFD", ofd, scratch);
    return 0;
}
