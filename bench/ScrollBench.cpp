// Scrolling a 1000-page OFD and PDF in the page canvas (offscreen, 1000 x 800 pixels, 96 dpi) at 100 % and
// 200 %:
//   - a slow scroll (one screen a step, each step waits until its pages are painted) through every page:
//     renders against pages shown (goal: one render per page and size), and the peak resident memory after
//     25 and after 1000 pages (goal: bounded by the 21-image page cache, not by the page count);
//   - a fast scroll (one screen a step, one paint each, no waiting) over 500 pages, then a jump to page 900:
//     the time until page 900 is painted and the renders finished meanwhile (goal: about one).
//   build/test/bin/scroll_bench [file.pdf|file.ofd ...]
// Without files it makes the 1000-page PDF and OFD of ThousandPages.h.
#include <cstdio>
#include <memory>
#include <set>

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "Canvas.h"
#include "Engineer.h"
#include "Renderer.h"
#include "ThousandPages.h"

namespace {

// The pages the canvas shows now.
std::set<int> visiblePages(const Canvas &canvas, int pageCount)
{
    std::set<int> pages;
    const QRect view = canvas.viewportRect();
    for (int page = 0; page < pageCount; ++page) {
        if (canvas.getPageGeometries(page).intersects(view))
            pages.insert(page);
    }
    return pages;
}

struct View {
    explicit View(Engineer *document, double zoom)
    {
        canvas.resize(1000, 800);
        canvas.setScreenDpi(96);
        canvas.setZoomFactor(zoom);
        canvas.show();
        canvas.setDocument(document);
        QObject::connect(canvas.renderer(), &Renderer::pageRendered, &canvas,
                         [this](int, QSize, const QImage &image, RenderOptions, quint64) {
                             if (!image.isNull())
                                 ++renders;
                         });
        QCoreApplication::processEvents();
    }
    // One screen further down, painted at once.
    void step()
    {
        QScrollBar *bar = canvas.verticalScrollBar();
        bar->setValue(bar->value() + canvas.viewport()->height());
        canvas.viewport()->repaint();
    }
    // Waits until every page in view is painted from the cache (at most 10 s).
    void settle(int pageCount)
    {
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            bool done = true;
            for (int page : visiblePages(canvas, pageCount))
                done = done && canvas.hasCachedImage(page);
            if (done)
                return;
        }
    }

    Canvas canvas;
    int renders = 0;
};

void slowScroll(Engineer *document, double zoom, const QString &label)
{
    const int pageCount = document->pageCount();
    bench::resetPeak();
    const long before = bench::peakResidentKiB();
    View view(document, zoom);
    view.settle(pageCount);
    std::set<int> shown = visiblePages(view.canvas, pageCount);
    long after25 = -1;
    QElapsedTimer clock;
    clock.start();
    QScrollBar *bar = view.canvas.verticalScrollBar();
    while (bar->value() < bar->maximum()) {
        view.step();
        view.settle(pageCount);
        const std::set<int> now = visiblePages(view.canvas, pageCount);
        shown.insert(now.begin(), now.end());
        if (after25 < 0 && shown.size() >= 25)
            after25 = bench::peakResidentKiB();
    }
    std::printf("%-22s %4.0f %%  slow scroll: %5d renders for %4zu pages shown (%.2f each), %6.1f s; peak RSS "
                "%6.1f MB at start, %6.1f MB after 25 pages, %6.1f MB after %zu\n",
                qPrintable(label), zoom * 100, view.renders, shown.size(), double(view.renders) / shown.size(),
                clock.elapsed() / 1000.0, before / 1024.0, after25 / 1024.0, bench::peakResidentKiB() / 1024.0,
                shown.size());
    std::fflush(stdout);
}

void fastScrollThenJump(Engineer *document, double zoom, const QString &label)
{
    const int pageCount = document->pageCount();
    View view(document, zoom);
    view.settle(pageCount);
    const int screensTo500 = int(view.canvas.yPositionForPage(500) / view.canvas.viewport()->height());
    for (int i = 0; i < screensTo500; ++i) {
        view.step();
        QCoreApplication::processEvents();
    }
    const int before = view.renders;
    QElapsedTimer clock;
    clock.start();
    view.canvas.gotoPage(900);
    view.canvas.viewport()->repaint();
    QDeadlineTimer deadline(120000);
    while (!view.canvas.hasCachedImage(900) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    std::printf("%-22s %4.0f %%  fast scroll over %d screens, then page 900: painted after %7.1f ms, %d renders "
                "finished meanwhile\n",
                qPrintable(label), zoom * 100, screensTo500, clock.nsecsElapsed() / 1e6, view.renders - before);
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler(bench::quietDebug);
    QTemporaryDir folder;
    QStringList files;
    for (int i = 1; i < argc; ++i)
        files << QFileInfo(QString::fromLocal8Bit(argv[i])).absoluteFilePath();
    if (files.isEmpty())
        files << bench::makeThousandPageOfd(folder.path()) << bench::makeThousandPagePdf(folder.path());

    for (const QString &file : files) {
        std::shared_ptr<Engineer> document = Engineer::makeEngineer(file);
        if (!document) {
            std::printf("%s: does not open\n", qPrintable(file));
            continue;
        }
        const QString label = QFileInfo(file).fileName();
        for (double zoom : {1.0, 2.0}) {
            slowScroll(document.get(), zoom, label);
            fastScrollThenJump(document.get(), zoom, label);
        }
    }
    return 0;
}
