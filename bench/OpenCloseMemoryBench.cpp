// Memory that stays after documents close: document tabs (1260 x 780, offscreen) on 20 corpus documents, each
// built, opened, shown until its first page is painted and closed, one after another, the whole list several
// times over in one process.
//
//   build/test/bin/open_close_memory_bench [rounds] [file ...]   (figures on the error stream)
//
// It prints the resident memory, its anonymous part (RssAnon: the heap and mappings, not code or files), what
// the allocator's chunks in use hold and the threads alive with nothing open: after a first empty tab (the program that never opened a document), and after
// each round, once at once and once the window has been idle a few seconds (the threads that drew for the
// documents end, and what they held is given back). Goals: after the last round within 5 % of the first round's
// figure (the same documents opened again add nothing), and at most 50 MB above the program that never opened
// one.
#include <cstdio>
#include <memory>

#include <malloc.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>

#include "BenchSupport.h"
#include "Canvas.h"
#include "Workbench.h"
#include "TabBench.h"

namespace {

constexpr int kDocuments = 20;

// Opens the file in a tab of its own, waits for its first page on the canvas and closes the tab; false when it
// does not open or show.
bool openShowAndClose(const QString &path)
{
    auto workbench = std::make_unique<Workbench>(nullptr);
    workbench->resize(1260, 780);
    if (!workbench->openDocument(path))
        return false;
    workbench->show();
    Canvas *canvas = workbench->docHolder()->canvas();
    const bool shown = QTest::qWaitFor([&] { return canvas->hasCachedImage(0); }, 30000);
    workbench.reset();
    return shown;
}

// Lets deferred deletions and finishing workers settle, as a window idle after its tab closed would.
void settle()
{
    QTest::qWait(300);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QTest::qWait(300);
}

// Seconds the window stays idle before the second figures of a round.
constexpr int kIdleSeconds = 6;

void printFigures(const char *when, long baseResident, long baseAnon)
{
    const long resident = bench::residentKiB(), anon = bench::statusKiB("RssAnon:");
    // What the allocator's chunks in use hold, in all arenas: beside the anonymous memory it tells objects kept
    // from memory the allocator holds between them.
    const struct mallinfo2 heap = mallinfo2();
    std::fprintf(stderr,
                 "%-30s resident %7.1f MiB (+%6.1f)  anonymous %7.1f MiB (+%6.1f)  heap in use %6.1f MiB  threads %ld\n",
                 when, resident / 1024.0, (resident - baseResident) / 1024.0, anon / 1024.0,
                 (anon - baseAnon) / 1024.0, (heap.uordblks + heap.hblkhd) / 1048576.0, bench::statusKiB("Threads:"));
}

// The corpus's documents that open, in name order, up to kDocuments.
QStringList corpusDocuments()
{
    QStringList found;
    for (const char *folder : {"ofd", "pdf"}) {
        const QDir dir(corpusFile(QString::fromLatin1(folder)));
        for (const QFileInfo &file : dir.entryInfoList(QDir::Files, QDir::Name))
            found << file.absoluteFilePath();
    }
    return found;
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    bench::prepareTabs();

    QStringList arguments = app.arguments().mid(1);
    int rounds = 3;
    if (!arguments.isEmpty() && arguments.first().toInt() > 0)
        rounds = arguments.takeFirst().toInt();
    const bool ownList = !arguments.isEmpty();
    const QStringList candidates = ownList ? arguments : corpusDocuments();

    // A first tab warms up fonts, skins and style sheets, as the program's start page would have.
    {
        Workbench warmUp(nullptr);
        warmUp.resize(1260, 780);
        warmUp.show();
        QTest::qWait(100);
    }
    settle();
    QTest::qWait(kIdleSeconds * 1000);
    const long baseResident = bench::residentKiB(), baseAnon = bench::statusKiB("RssAnon:");
    printFigures("never opened a document", baseResident, baseAnon);

    QStringList documents;
    for (int round = 1; round <= rounds; ++round) {
        const QStringList &list = round == 1 ? candidates : documents;
        for (const QString &path : list) {
            if (round == 1 && documents.size() == kDocuments && !ownList)
                break;
            if (openShowAndClose(path)) {
                if (round == 1)
                    documents << path;
            } else if (round > 1) {
                std::fprintf(stderr, "%s no longer opens\n", qPrintable(QFileInfo(path).fileName()));
            }
        }
        settle();
        const QString when = QStringLiteral("round %1 (%2 docs)").arg(round).arg(documents.size());
        printFigures(qPrintable(when + QStringLiteral(" at once")), baseResident, baseAnon);
        QTest::qWait(kIdleSeconds * 1000);
        printFigures(qPrintable(when + QStringLiteral(" idle %1 s").arg(kIdleSeconds)), baseResident, baseAnon);
    }
    return 0;
}
