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

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "Canvas.h"
#include "Engineer.h"
#include "MarvaneResources.h"
#include "Renderer.h"
#include "ThousandPages.h"
#include "Thumbnail.h"
#include "ThumbnailBar.h"
#include "ThumbnailView.h"

namespace {

void quietDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

QList<int> shownRows(const ThumbnailView &view)
{
    QList<int> rows;
    for (int row = 0; row < view.count(); ++row) {
        if (view.visualRect(view.model()->index(row)).intersects(view.viewport()->rect()))
            rows.append(row);
    }
    return rows;
}

// Runs the event loop until every shown entry holds its picture and the view painted them; false after 30 s.
bool waitForShownPictures(ThumbnailView &view)
{
    QElapsedTimer limit;
    limit.start();
    while (limit.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        const QList<int> rows = shownRows(view);
        bool complete = !rows.isEmpty();
        for (int row : rows)
            complete = complete && !view.model()->getThumbnail(row).image().isNull();
        if (complete) {
            view.viewport()->repaint();
            return true;
        }
    }
    return false;
}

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
    if (!waitForShownPictures(view)) {
        std::printf("%-16s pictures did not arrive\n", qPrintable(label));
        return;
    }
    const double toPictures = timer.nsecsElapsed() / 1e6;
    std::set<int> shown;
    for (int row : shownRows(view))
        shown.insert(row);
    std::printf("%-16s %d pages  load to shown pictures %7.1f ms (goal 300 ms, %s)  requests %d for %zu shown\n",
                qPrintable(label), view.count(), toPictures, toPictures <= 300 ? "ok" : "SLOW", requests, shown.size());

    const long before = bench::residentKiB();
    QScrollBar *bar = view.verticalScrollBar();
    timer.restart();
    while (true) {
        bar->setValue(bar->value() + bar->pageStep());
        if (!waitForShownPictures(view)) {
            std::printf("%-16s pictures did not arrive while scrolling\n", qPrintable(label));
            return;
        }
        for (int row : shownRows(view))
            shown.insert(row);
        if (bar->value() >= bar->maximum())
            break;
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
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initMarvaneResources();
    qInstallMessageHandler(quietDebug);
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
