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
};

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
        std::fprintf(stderr, "run %d: open %.0f ms, longest %.0f ms, late %.0f ms, cpu %.0f ms\n", i, run.open,
                     run.longest, run.late, run.cpu);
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
