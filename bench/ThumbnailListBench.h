#pragma once
// What the benchmarks of the thumbnail lists (the side panel, the page grid) share: the entries a view shows,
// waiting for their pictures, and a main that measures the files given or a 1000-page PDF and OFD.

#include <algorithm>
#include <cstdio>
#include <functional>
#include <set>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QWheelEvent>

#include "BenchSupport.h"
#include "MarvaneResources.h"
#include "ThousandPages.h"
#include "Thumbnail.h"

namespace bench {

// Rows of a thumbnail list (a view with count() and a ThumbnailModel) whose items are at least partly shown.
template <typename View>
QList<int> shownRows(const View &view)
{
    QList<int> rows;
    for (int row = 0; row < view.count(); ++row) {
        if (view.visualRect(view.model()->index(row)).intersects(view.viewport()->rect()))
            rows.append(row);
    }
    return rows;
}

// Runs the event loop until every shown entry holds its picture and the view painted them; false after 30 s.
template <typename View>
bool waitForShownPictures(View &view)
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

// Adds the rows shown now to `shown`.
template <typename View>
void noteShownRows(const View &view, std::set<int> &shown)
{
    for (int row : shownRows(view))
        shown.insert(row);
}

// Scrolls the view from where it is to its end a screenful at a time, each screenful painted with its
// pictures, noting the rows shown; false when pictures did not arrive.
template <typename View>
bool scrollToTheEnd(View &view, std::set<int> &shown)
{
    QScrollBar *bar = view.verticalScrollBar();
    while (bar->value() < bar->maximum()) {
        bar->setValue(bar->value() + bar->pageStep());
        if (!waitForShownPictures(view))
            return false;
        noteShownRows(view, shown);
    }
    return true;
}

// Turns the wheel `steps` notches down over the view, each turn handled and painted, then 150 ms given to the
// pictures it asked for to arrive and be painted: the window thread's processor time for all of it and for the
// dearest turn. The rows each turn shows go to `shown` (the time to note them left out) unless it is null.
template <typename View>
void wheelSteps(const QString &label, View &view, int steps, std::set<int> *shown)
{
    QWidget *viewport = view.viewport();
    const QPointF at = QRectF(viewport->rect()).center();
    double all = 0, dearest = 0;
    for (int step = 0; step < steps; ++step) {
        QCoreApplication::processEvents();
        const double before = threadCpuMs();
        QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(viewport, &wheel);
        viewport->repaint();
        QEventLoop arriving;  // waits without spinning: only the work the events bring is counted
        QTimer::singleShot(150, &arriving, &QEventLoop::quit);
        arriving.exec();
        const double spent = threadCpuMs() - before;
        all += spent;
        dearest = std::max(dearest, spent);
        if (shown)
            noteShownRows(view, *shown);
    }
    std::printf("%-16s %d wheel steps, their pictures arriving: window thread %.1f ms of processor, the dearest step "
                "%.1f ms (goal 20 ms, %s)\n",
                qPrintable(label), steps, all, dearest, dearest <= 20 ? "ok" : "SLOW");
}

// Whether the benchmark was asked only for the wheel steps (`--wheel` before the files): a long document's
// full scroll would take thousands of screenfuls.
inline bool &wheelOnly()
{
    static bool only = false;
    return only;
}

// Measures each file named on the command line (labelled by its name), or else a 1000-page PDF and a
// 1000-page OFD made in a temporary folder; offscreen unless a platform is set.
inline int runThumbnailListBench(int argc, char **argv,
                                 const std::function<void(const QString &label, const QString &path)> &measure)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initMarvaneResources();
    qInstallMessageHandler(quietDebug);
    int firstFile = 1;
    if (argc > 1 && qstrcmp(argv[1], "--wheel") == 0) {
        wheelOnly() = true;
        ++firstFile;
    }
    if (argc > firstFile) {
        for (int i = firstFile; i < argc; ++i)
            measure(QFileInfo(argv[i]).fileName(), QString::fromLocal8Bit(argv[i]));
        return 0;
    }
    QTemporaryDir folder;
    const QString pdf = makeThousandPagePdf(folder.path());
    if (pdf.isEmpty())
        std::printf("1000-page PDF: qpdf could not make it\n");
    else
        measure("1000-page PDF", pdf);
    const QString ofd = makeThousandPageOfd(folder.path());
    if (ofd.isEmpty())
        std::printf("1000-page OFD: could not be written\n");
    else
        measure("1000-page OFD", ofd);
    return 0;
}

}  // namespace bench
