// The full-screen view on long documents: a 1000-page PDF and a 1000-page OFD (or the files given), each shown
// full screen on a 1920 x 1080 X screen (without a display it runs itself under `xvfb-run -a` with that screen).
//
//   build/test/bin/fullscreen_bench [file ...]
//
// For each document it reports:
// - page turns: the time from a Right key press to the new page painted with its image, over 50 turns made one
//   after another as soon as the page shows, and over 50 turns with a reading pause of 300 ms between them (the
//   page ahead has had time to arrive); median and slowest (goal: under 150 ms);
// - image memory over a slide show of 200 turns (interval 40 ms): the bytes of the page images the view keeps
//   and the process's resident memory at turns 10, 50, 100 and 200, beside what a view keeping every page it
//   showed would hold (goal: flat after the first turns).
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "BenchSupport.h"
#include "Canvas.h"
#include "Engineer.h"
#include "FullScreenWin.h"
#include "MarvaneResources.h"
#include "ThousandPages.h"

namespace {

void quietDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

struct OneCanvas : FullScreenWin::Delegate {
    Canvas *getCavas() const override { return canvas; }
    Canvas *canvas = nullptr;
};

// The view, noting when it last painted its current page with the page's image.
class MeasuredView : public FullScreenWin {
public:
    int paintedPage = -1;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        FullScreenWin::paintEvent(event);
        if (keptImages().contains(currentPage()))
            paintedPage = currentPage();
    }
};

bool waitForPainted(MeasuredView &view, int page, int timeoutMs = 30000)
{
    QElapsedTimer limit;
    limit.start();
    while (view.paintedPage != page) {
        if (limit.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    }
    return true;
}

void reportTurns(const char *label, const char *kind, std::vector<double> ms)
{
    if (ms.empty())
        return;
    std::sort(ms.begin(), ms.end());
    const double median = ms[ms.size() / 2];
    std::printf("%-14s %-22s median %6.1f ms  slowest %6.1f ms  (goal 150 ms, %s)\n", label, kind, median, ms.back(),
                median < 150 ? "ok" : "SLOW");
}

// 50 Right presses, each timed until the new page shows with its image; `pauseMs` between them.
std::vector<double> turn(MeasuredView &view, int pauseMs)
{
    std::vector<double> times;
    for (int i = 0; i < 50; ++i) {
        if (pauseMs > 0)
            QTest::qWait(pauseMs);
        QElapsedTimer timer;
        timer.start();
        QTest::keyClick(&view, Qt::Key_Right);
        if (!waitForPainted(view, view.currentPage()))
            break;
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return times;
}

void measure(const QString &name, const QString &path)
{
    const QByteArray label = name.toUtf8();
    std::shared_ptr<Engineer> document = Engineer::makeEngineer();
    if (document->load(path) != ErrorHandler::NoError) {
        std::printf("%-14s does not open\n", label.constData());
        return;
    }
    Canvas canvas;  // never shown: it renders nothing of its own
    canvas.setDocument(document.get());
    OneCanvas delegate;
    delegate.canvas = &canvas;
    MeasuredView view;
    view.setDelegate(&delegate);
    view.toggleFullScreen();
    if (!QTest::qWaitForWindowActive(&view) || !waitForPainted(view, 0)) {
        std::printf("%-14s the first page did not show\n", label.constData());
        return;
    }
    reportTurns(label.constData(), "turns back to back", turn(view, 0));
    reportTurns(label.constData(), "turns after 300 ms", turn(view, 300));

    // Slide show: resident memory and kept image bytes at a few turn counts.
    const long before = bench::residentKiB();
    view.setSlideInterval(40);
    view.slideOpen(true);
    int turns = 0;
    int last = view.currentPage();
    qint64 bytesPerImage = 0;
    for (int mark : {10, 50, 100, 200}) {
        while (turns < mark) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (view.currentPage() != last) {
                last = view.currentPage();
                ++turns;
            }
        }
        const qint64 kept = view.keptImageBytes();
        if (!view.keptImages().isEmpty())
            bytesPerImage = std::max(bytesPerImage, kept / view.keptImages().size());
        std::printf("%-14s slide show turn %3d: %d images kept, %6.1f MB (keeping every page shown: %6.1f MB); "
                    "resident growth %6.1f MB\n",
                    label.constData(), mark, int(view.keptImages().size()), kept / 1048576.0,
                    std::min(mark + 1, document->pageCount()) * bytesPerImage / 1048576.0,
                    (bench::residentKiB() - before) / 1024.0);
    }
    view.exitFullScreen();
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        QStringList arguments{"-a", "-s", "-screen 0 1920x1080x24", QString::fromLocal8Bit(argv[0])};
        for (int i = 1; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        qunsetenv("QT_QPA_PLATFORM");
        return QProcess::execute("xvfb-run", arguments);
    }
    qunsetenv("QT_QPA_PLATFORM");
    QApplication app(argc, argv);
    initMarvaneResources();
    qInstallMessageHandler(quietDebug);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    std::printf("screen %d x %d\n", screen.width(), screen.height());
    if (argc > 1) {
        for (int i = 1; i < argc; ++i)
            measure(QFileInfo(argv[i]).fileName(), QString::fromLocal8Bit(argv[i]));
        return 0;
    }
    QTemporaryDir folder;
    const QString pdf = bench::makeThousandPagePdf(folder.path());
    if (pdf.isEmpty())
        std::printf("1000-page PDF: qpdf could not make it\n");
    else
        measure("1000-page PDF", pdf);
    const QString ofd = bench::makeThousandPageOfd(folder.path());
    if (ofd.isEmpty())
        std::printf("1000-page OFD: could not be written\n");
    else
        measure("1000-page OFD", ofd);
    return 0;
}
