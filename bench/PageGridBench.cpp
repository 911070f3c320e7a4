// The page grid on long documents: a 1000-page PDF and a 1000-page OFD, each opened in a document tab
// (offscreen) whose page grid is then shown with a view of 1200 x 700, the size it has in a 1260 x 780 window.
//
//   build/test/bin/page_grid_bench [file ...]
//
// For each document it reports the time from showing the grid to the pictures of the shown entries painted
// (goal: 300 ms), the render requests made by then beside the entries shown (goal: equal), and then, after
// scrolling the grid from top to bottom a screenful at a time (each screenful painted with its pictures),
// the requests made in all beside the entries that were shown, the pictures the grid keeps, and the growth
// of the resident memory over the scroll (the grid keeps at most 200 pictures, about 27 MB at a pixel
// ratio of 1).
#include <cstdio>
#include <memory>
#include <set>

#include <QElapsedTimer>

#include "BenchSupport.h"
#include "Canvas.h"
#include "Engineer.h"
#include "PageThumbGridHolderWidget.h"
#include "PageThumbGridListView.h"
#include "Renderer.h"
#include "ThumbnailListBench.h"
#include "Workbench.h"

namespace {

void measure(const QString &label, const QString &path)
{
    Workbench workbench(nullptr);  // never shown: its canvas renders nothing of its own
    if (!workbench.openDocument(path)) {
        std::printf("%-16s does not open\n", qPrintable(label));
        return;
    }
    // The grid as the tab builds it, shown in a window of its own.
    auto grid = std::make_unique<PageThumbGridHolderWidget>(nullptr, &workbench);
    grid->setParent(nullptr);
    PageThumbGridListView &view = *grid->listView();
    view.setFixedSize(1200, 700);
    int requests = 0;
    QObject::connect(workbench.docHolder()->canvas()->renderer(), &Renderer::pageRendered, grid.get(),
                     [&](int, QSize, const QImage &, RenderOptions options) { requests += options.isGridThumb; });

    QElapsedTimer timer;
    timer.start();
    grid->show();
    grid->updateGrid();
    if (!bench::waitForShownPictures(view)) {
        std::printf("%-16s pictures did not arrive\n", qPrintable(label));
        return;
    }
    const double toPictures = timer.nsecsElapsed() / 1e6;
    std::set<int> shown;
    bench::noteShownRows(view, shown);
    std::printf("%-16s %d pages  grid shown to pictures painted %7.1f ms (goal 300 ms, %s)  requests %d for %zu shown "
                "(%s)\n",
                qPrintable(label), view.count(), toPictures, toPictures <= 300 ? "ok" : "SLOW", requests, shown.size(),
                requests == int(shown.size()) ? "equal" : "DIFFER");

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
    int kept = 0;
    for (int row = 0; row < view.count(); ++row)
        kept += !view.model()->getThumbnail(row).image().isNull();
    std::printf("%-16s scrolled to the end in %7.0f ms  requests %d for %zu shown (%s)  pictures kept %d  memory "
                "growth %.1f MB\n",
                qPrintable(label), scrollMs, requests, shown.size(), requests == int(shown.size()) ? "equal" : "DIFFER",
                kept, growthMB);
}

}  // namespace

int main(int argc, char **argv)
{
    return bench::runThumbnailListBench(argc, argv, measure);
}
