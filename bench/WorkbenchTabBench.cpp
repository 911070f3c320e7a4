// A document tab built from scratch on long documents: a 1000-page PDF and a 1000-page OFD, in an offscreen
// window of 1260 x 780 (the main window's size), median of the runs.
//
//   build/test/bin/workbench_tab_bench [runs] [file ...]   (figures on the error stream)
//
// For each document and run it reports:
//   - build:  new Workbench (toolbar, rows, side columns, canvas, status bar, seal bar, floating button);
//   - cpu:    the GUI thread's processor time for that build (steadier than the clock on a loaded machine);
//   - open:   Workbench::openDocument (the engine's load of the file, done on the GUI thread);
//   - shown:  from show() to the tab laid out and painted once (the canvas without page images yet);
//   - page:   from show() to the first page's image painted on the canvas;
//   - close:  deleting the tab (workers stopped, the document closed).
// The goal for a tab is "build" + "shown" under 50 ms; the open is the engine's and is printed beside it (the
// OFD engine reads the text of every page while it opens).
#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include "Canvas.h"
#include "TabBench.h"
#include "ThousandPages.h"
#include "Workbench.h"

namespace {

// Notes the first paint of a widget (a paint event that reached it) and whether the canvas showed page 0.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(Canvas *canvas) : _canvas(canvas) { canvas->viewport()->installEventFilter(this); }
    bool painted = false;
    bool pagePainted = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            painted = true;
            if (_canvas->hasCachedImage(0))
                pagePainted = true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Canvas *_canvas;
};

struct Figures {
    std::vector<double> build, buildCpu, open, shown, page, close;
};

double msSince(const QElapsedTimer &clock)
{
    return clock.nsecsElapsed() / 1e6;
}

bool measure(const QString &path, Figures &figures)
{
    QElapsedTimer clock;
    const double cpuStart = bench::threadCpuMs();
    clock.start();
    auto workbench = std::make_unique<Workbench>(nullptr);
    figures.build.push_back(msSince(clock));
    figures.buildCpu.push_back(bench::threadCpuMs() - cpuStart);
    workbench->resize(1260, 780);

    clock.restart();
    if (!workbench->openDocument(path))
        return false;
    figures.open.push_back(msSince(clock));

    PaintWatch watch(workbench->docHolder()->canvas());
    clock.restart();
    workbench->show();
    if (!QTest::qWaitFor([&] { return watch.painted; }, 10000))
        return false;
    figures.shown.push_back(msSince(clock));
    if (!QTest::qWaitFor([&] { return watch.pagePainted; }, 30000))
        return false;
    figures.page.push_back(msSince(clock));

    clock.restart();
    workbench.reset();
    figures.close.push_back(msSince(clock));
    return true;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bench::prepareTabs();

    QStringList arguments = app.arguments().mid(1);
    int runs = 5;
    if (!arguments.isEmpty() && arguments.first().toInt() > 0)
        runs = arguments.takeFirst().toInt();
    QTemporaryDir folder;
    if (arguments.isEmpty()) {
        arguments << bench::makeThousandPagePdf(folder.path()) << bench::makeThousandPageOfd(folder.path());
        if (arguments.contains(QString())) {
            std::fprintf(stderr, "could not make the 1000-page documents (qpdf needed)\n");
            return 1;
        }
    }

    // A first tab warms up fonts, skins and style sheets, as the program's first tab would have.
    { Workbench warmUp(nullptr); }

    std::fprintf(stderr, "%-22s %8s %8s %8s %8s %8s %8s %12s\n", "file (median ms)", "build", "cpu", "open", "shown",
                "page", "close", "build+shown");
    for (const QString &path : arguments) {
        Figures figures;
        for (int run = 0; run < runs; ++run) {
            if (!measure(path, figures)) {
                std::fprintf(stderr, "%s: run %d failed\n", qPrintable(path), run);
                return 1;
            }
        }
        const double build = bench::median(figures.build), shown = bench::median(figures.shown);
        std::fprintf(stderr, "%-22s %8.1f %8.1f %8.1f %8.1f %8.1f %8.1f %12.1f  (goal < 50)\n",
                    qPrintable(QFileInfo(path).fileName()), build, bench::median(figures.buildCpu),
                    bench::median(figures.open), shown,
                    bench::median(figures.page), bench::median(figures.close), build + shown);
    }
    return 0;
}
