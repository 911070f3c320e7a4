// The thumbnail panel on long documents: a 1000-page PDF and a 1000-page OFD each opened into a canvas with
// the thumbnail panel shown (offscreen, 200 x 900 like a tab's panel column).
//
//   build/test/bin/thumbnail_panel_bench [file ...]
//
// For each document it reports the time from Engineer::load to the pictures of the shown entries painted,
// the render requests made by then beside the number of entries shown, and then, after scrolling the panel
// from top to bottom a screenful at a time (each screenful painted with its pictures), the requests made in
// all beside the entries that were shown, and the growth of the resident memory over the scroll.
// With BENCH_TRACE set it also prints when the document was loaded and listed and when the first pictures
// arrived.
// Goals: shown pictures within 300 ms; requests equal to the entries shown; memory growth after the full
// scroll under 80 MB (about 55 KB a picture at thumbnail size).
#include <cstdio>
#include <functional>
#include <set>

#include <QElapsedTimer>

#include "BenchSupport.h"
#include "Canvas.h"
#include "Engineer.h"
#include "Renderer.h"
#include "ThumbnailListBench.h"
#include "ThumbnailBar.h"
#include "ThumbnailView.h"

namespace {

std::function<qint64()> timerNs;

void measure(const QString &label, const QString &path)
{
    Canvas canvas;  // never shown: it renders nothing of its own
    ThumbnailBar panel;
    panel.resize(200, 900);
    panel.setCanvas(&canvas);
    panel.show();
    QCoreApplication::processEvents();
    int requests = 0;
    QObject::connect(canvas.renderer(), &Renderer::pageRendered, &panel,
                     [&](int page, QSize, const QImage &, RenderOptions options) {
                         requests += options.isPageThumb;
                         if (qEnvironmentVariableIsSet("BENCH_TRACE") && requests <= 8)
                             std::printf("  page %d at %.1f ms\n", page, timerNs() / 1e6);
                     });

    QElapsedTimer timer;
    timer.start();
    timerNs = [&] { return timer.nsecsElapsed(); };
    std::shared_ptr<Engineer> document = Engineer::makeEngineer();
    if (document->load(path) != ErrorHandler::NoError) {
        std::printf("%-16s does not open\n", qPrintable(label));
        return;
    }
    if (qEnvironmentVariableIsSet("BENCH_TRACE"))
        std::printf("  loaded at %.1f ms\n", timer.nsecsElapsed() / 1e6);
    canvas.setDocument(document.get());
    panel.load();
    if (qEnvironmentVariableIsSet("BENCH_TRACE"))
        std::printf("  listed at %.1f ms\n", timer.nsecsElapsed() / 1e6);
    ThumbnailView &view = *panel.view();
    if (!bench::waitForShownPictures(view)) {
        std::printf("%-16s pictures did not arrive\n", qPrintable(label));
        return;
    }
    const double toPictures = timer.nsecsElapsed() / 1e6;
    std::set<int> shown;
    bench::noteShownRows(view, shown);
    std::printf("%-16s %d pages  load to shown pictures %7.1f ms (goal 300 ms, %s)  requests %d for %zu shown\n",
                qPrintable(label), view.count(), toPictures, toPictures <= 300 ? "ok" : "SLOW", requests, shown.size());

    bench::wheelSteps(label, view, 30, bench::wheelOnly() ? nullptr : &shown);
    if (bench::wheelOnly())
        return;

    const long before = bench::residentKiB();
    timer.restart();
    if (!bench::scrollToTheEnd(view, shown)) {
        std::printf("%-16s pictures did not arrive while scrolling\n", qPrintable(label));
        return;
    }
    const double scrollMs = timer.nsecsElapsed() / 1e6;
    const double growthMB = (bench::residentKiB() - before) / 1024.0;
    std::printf("%-16s full scroll %7.0f ms  requests %d for %zu shown (%s)  memory growth %.1f MB (goal < 80 MB, "
                "%s)\n",
                qPrintable(label), scrollMs, requests, shown.size(), requests == int(shown.size()) ? "equal" : "DIFFER",
                growthMB, growthMB < 80 ? "ok" : "OVER");
    panel.setCanvas(nullptr);
}

}  // namespace

int main(int argc, char **argv)
{
    return bench::runThumbnailListBench(argc, argv, measure);
}
