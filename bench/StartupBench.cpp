// Start-up of the real program on an X display: the median of ten starts from launch to the main window's
// first paint (the screen shows the blue title bar with the home tab and the file's tab), and of a second
// launch's hand-over until the new tab shows. Goals: under 1 s and under 300 ms. Run a Release build:
//   build/release/bin/startup_bench [file] [second file]
// Without a display it runs itself under `xvfb-run -a`. Each start has a fresh HOME and XDG_RUNTIME_DIR.
#include <algorithm>
#include <cstdio>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScreen>
#include <QThread>

#include "BenchCorpus.h"
#include "ProgramBench.h"
#include "WindowShot.h"

namespace {

constexpr int kRuns = 10;

// Milliseconds until the screen shows the window with `tabs` tabs; -1 after 30 s.
qint64 waitForTabs(const QElapsedTimer &clock, int tabs)
{
    const QPoint origin = marvane::test::centredWindowOrigin(QGuiApplication::primaryScreen()->availableSize());
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        const QImage shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        if (marvane::test::showsTitleBar(shot, origin) && marvane::test::countTabs(shot, origin) == tabs)
            return clock.elapsed();
        QThread::msleep(5);
    }
    return -1;
}

}  // namespace

int main(int argc, char *argv[])
{
    if (const int code = bench::runUnderXvfbWithoutDisplay(argc, argv); code >= 0)
        return code;
    QApplication app(argc, argv);
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath("Marvane");
    const QString first = argc > 1 ? QString::fromLocal8Bit(argv[1]) : corpusFile("ofd/helloworld.ofd");
    const QString second = argc > 2 ? QString::fromLocal8Bit(argv[2]) : corpusFile("pdf/four_pages.pdf");

    std::vector<qint64> starts, handOvers;
    for (int run = 0; run < kRuns; ++run) {
        bench::FreshStart start;
        const QProcessEnvironment env = start.environment();
        QProcess reader;
        reader.setProcessEnvironment(env);
        QElapsedTimer clock;
        clock.start();
        reader.start(program, {"--OpenFile", first});
        const qint64 shown = waitForTabs(clock, 2);
        QProcess again;
        again.setProcessEnvironment(env);
        QElapsedTimer handOver;
        handOver.start();
        again.start(program, {"--OpenFile", second});
        const qint64 opened = waitForTabs(handOver, 3);
        again.waitForFinished(30000);
        bench::terminate(reader);
        if (shown < 0 || opened < 0) {
            std::fprintf(stderr, "run %d: the window did not show (%lld, %lld)\n", run, shown, opened);
            return 1;
        }
        starts.push_back(shown);
        handOvers.push_back(opened);
    }
    std::fprintf(stderr, "launch to first paint: median %.1f ms of %d (goal < 1000 ms)\n", bench::median(starts), kRuns);
    std::fprintf(stderr, "second launch to new tab: median %.1f ms of %d (goal < 300 ms)\n", bench::median(handOvers), kRuns);
    return 0;
}
