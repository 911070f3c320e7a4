// How long the window's thread stops answering while a document tab opens a long document: a tab of the main
// window's size (1260 x 780) with its thumbnail panel shown opens the file, and a timer asks the event loop for
// an answer every 5 ms from the open until the page sizes are read and two seconds after. Run a Release build
// on an X display (xvfb-run -a) or offscreen:
//
//   build/release/bin/long_open_bench FILE [runs]
//
// A 100,000-page document: `ofd_open_bench --write-long 100000 FILE` or `pdf_page_sizes_bench --write FILE
// 100000`. Figures, medians of the runs, on the error stream:
//   - open:    Workbench::openDocument (the engine's open of the file);
//   - longest: the longest time the window's thread gave no answer after the open (goal: 0.5 s);
//   - late:    all the time past 50 ms of every answer later than that (how long the window was deaf in all);
//   - cpu:     the window thread's processor time from the open to the end.
// Then, at 1600 % (as typed into the zoom entry) on the last page, and at page 50,000 asked for there: the window
// thread's processor time for each, its page painted and 3 s after, and the largest resident memory meanwhile
// (goals: 1 s and 1 GB).
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTest>
#include <QTimer>

#include "Canvas.h"
#include "Sidebar.h"
#include "TabBench.h"
#include "Workbench.h"

namespace {

struct Run {
    double open = 0, longest = 0, late = 0, cpu = 0;
    double zoomCpu = 0, pageCpu = 0;
    long peakKiB = 0;
};

// Does `change` to the canvas and lets the window work 3 s: the window thread's processor time, the largest
// resident memory meanwhile going to `peakKiB`.
template <typename Change>
double windowWork(Change change, long &peakKiB)
{
    QTimer sample;
    QObject::connect(&sample, &QTimer::timeout, [&] { peakKiB = std::max(peakKiB, bench::residentKiB()); });
    sample.start(20);
    const double before = bench::threadCpuMs();
    change();
    QTest::qWait(3000);
    return bench::threadCpuMs() - before;
}

bool measure(const QString &path, Run &run)
{
    constexpr int kTickMs = 5;
    constexpr double kLateMs = 50;
    auto workbench = std::make_unique<Workbench>(nullptr);
    workbench->resize(1260, 780);
    workbench->show();
    workbench->docHolder()->sidebar()->onBtnThumbClick();
    QTest::qWait(200);

    bool sizesRead = false;
    QObject::connect(workbench->docHolder()->canvas(), &Canvas::pageSizesArrived, [&] { sizesRead = true; });
    const double cpuStart = bench::threadCpuMs();
    QElapsedTimer clock;
    clock.start();
    if (!workbench->openDocument(path))
        return false;
    run.open = clock.nsecsElapsed() / 1e6;

    double last = run.open;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        const double now = clock.nsecsElapsed() / 1e6;
        const double gap = now - last;
        run.longest = std::max(run.longest, gap);
        if (gap > kLateMs)
            run.late += gap - kLateMs;
        last = now;
    });
    ticks.start(kTickMs);
    // The open itself is the engine's and is timed apart: the answers count from its end.
    last = clock.nsecsElapsed() / 1e6;
    const bool arrived = QTest::qWaitFor([&] { return sizesRead; }, 60000);
    QTest::qWait(2000);
    run.cpu = bench::threadCpuMs() - cpuStart;
    if (!arrived)
        std::fprintf(stderr, "the page sizes did not arrive within 60 s\n");

    Canvas *canvas = workbench->docHolder()->canvas();
    canvas->gotoPage(canvas->document()->pageCount() - 1);
    QTest::qWait(500);
    run.zoomCpu = windowWork([&] { canvas->setZoomFactor(16.0); }, run.peakKiB);
    run.pageCpu = windowWork([&] { canvas->gotoPage(std::min(50000, canvas->document()->pageCount() / 2)); },
                             run.peakKiB);
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bench::prepareTabs();
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "usage: long_open_bench FILE [runs]\n");
        return 2;
    }
    const QString path = arguments.first();
    const int runs = arguments.size() > 1 ? std::max(1, arguments.at(1).toInt()) : 3;
    // A first tab warms up fonts, skins and style sheets, as the program's first tab would have.
    { Workbench warmUp(nullptr); }

    std::vector<double> open, longest, late, cpu;
    for (int i = 0; i < runs; ++i) {
        Run run;
        if (!measure(path, run)) {
            std::fprintf(stderr, "%s does not open\n", qPrintable(path));
            return 1;
        }
        std::fprintf(stderr, "run %d: open %.0f ms, longest %.0f ms, late %.0f ms, cpu %.0f ms; at 1600 %% on the last "
                             "page %.0f ms, a page asked for there %.0f ms (goal <= 1000 each), peak %.0f MB (goal < "
                             "1024)\n",
                     i, run.open, run.longest, run.late, run.cpu, run.zoomCpu, run.pageCpu, run.peakKiB / 1024.0);
        open.push_back(run.open);
        longest.push_back(run.longest);
        late.push_back(run.late);
        cpu.push_back(run.cpu);
    }
    std::fprintf(stderr, "%s (median of %d): open %.0f ms, longest unanswered %.0f ms (goal <= 500), late %.0f ms, "
                         "window thread cpu %.0f ms\n",
                 qPrintable(QFileInfo(path).fileName()), runs, bench::median(open), bench::median(longest),
                 bench::median(late), bench::median(cpu));
    return 0;
}
