// Start page benchmark: build/test/bin/startpage_bench [files]
// 1. Walks a generated tree of `files` files (default 100,000 in 1,000 folders, one in ten a PDF or OFD) with
//    the desktop searcher, beside `find DIR -iname '*.pdf' -o -iname '*.ofd'` (both on a warm cache, best of
//    three). Goal: within 2 x of find.
// 2. With a history of 10,000 rows: building the start page (filling the lists) and its first paint, then
//    one keystroke in the search box to the search results on screen. Goals: 300 ms and 100 ms.
// Runs offscreen in a temporary home; figures go to standard output.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

#include "FileCollection.h"
#include "FileSearcher.h"
#include "HistoryDB.h"
#include "MarvaneResources.h"
#include "PromptViews.h"
#include "Startup.h"
#include "StartupContent.h"
#include "SvgLineEdit.h"

namespace {

void makeTree(const QString &root, int files)
{
    const int folders = std::max(1, files / 100);
    for (int f = 0; f < folders; ++f) {
        // Ten levels of nesting so the walk goes deep as well as wide.
        const QString folder = root + QStringLiteral("/d%1/e%2").arg(f % 10).arg(f);
        QDir().mkpath(folder);
        for (int i = 0; i < files / folders; ++i) {
            const char *ext = i % 10 == 0 ? (i % 20 == 0 ? "pdf" : "OFD") : "txt";
            QFile(folder + QStringLiteral("/f%1.%2").arg(i).arg(QLatin1String(ext))).open(QIODevice::WriteOnly);
        }
    }
}

double bestOf3(const std::function<void()> &run)
{
    double best = 1e18;
    for (int i = 0; i < 3; ++i) {
        QElapsedTimer timer;
        timer.start();
        run();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir root;
    qputenv("HOME", (root.path() + QStringLiteral("/home")).toUtf8());
    qputenv("XDG_DATA_HOME", (root.path() + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (root.path() + QStringLiteral("/config")).toUtf8());
    QApplication app(argc, argv);
    initMarvaneResources();
    const int files = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;

    const QString tree = root.path() + QStringLiteral("/tree");
    makeTree(tree, files);
    int found = 0;
    const double walk = bestOf3([&] {
        FileSearcher searcher(tree);
        found = searcher.searchFiles({QStringLiteral("*.pdf"), QStringLiteral("*.ofd")}).size();
    });
    const double find = bestOf3([&] {
        QProcess process;
        process.setStandardOutputFile(QProcess::nullDevice());
        process.start(QStringLiteral("find"), {tree, QStringLiteral("-iname"), QStringLiteral("*.pdf"),
                                               QStringLiteral("-o"), QStringLiteral("-iname"), QStringLiteral("*.ofd")});
        process.waitForFinished(-1);
    });
    std::printf("walk of %d files (%d found): %.1f ms, find: %.1f ms, ratio %.2f (goal <= 2)\n", files, found, walk,
                find, walk / find);

    HistoryDB *db = HistoryDB::getInstance();
    for (int i = 0; i < 10000; ++i)
        db->insert(QStringLiteral("/archive/folder%1/document%2.%3").arg(i % 97).arg(i).arg(i % 2 ? "pdf" : "ofd"),
                   1000 + i, i % 2 ? QStringLiteral("pdf") : QStringLiteral("ofd"), i, QString(), i % 10 == 0);

    QElapsedTimer timer;
    timer.start();
    Startup page;
    page.resize(1280, 800);
    const double filled = timer.nsecsElapsed() / 1e6;
    page.grab();
    const double painted = timer.nsecsElapsed() / 1e6;
    std::printf("start page with 10000 history rows: lists filled %.1f ms, first paint done %.1f ms (goal 300)\n",
                filled, painted);

    StartupContent *content = page.content();
    QListWidget *results = content->list(3);
    timer.restart();
    content->searchBox()->setText(QStringLiteral("document999"));
    while (results->count() == 0)
        app.processEvents(QEventLoop::AllEvents, 5);
    page.grab();
    std::printf("keystroke to %d search results shown: %.1f ms (goal 100)\n", results->count(),
                timer.nsecsElapsed() / 1e6);
    FileCollection::getInstance()->destory();
    return 0;
}
