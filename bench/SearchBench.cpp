// Text search through the real search panel and engines, offscreen: a 1000-page PDF and a 1000-page OFD,
// each with the word "needle" on every tenth page and a few lines of text on every page.
//
//   build/test/bin/search_bench [repetitions] >/dev/null     (figures go to standard error)
//
// For each document it prints the time from the start of the search to the first hit in the table, the time
// to the end of the search, and the longest stall of the GUI event loop meanwhile (the gap between two ticks
// of a 1 ms timer). For the PDF it also prints `mutool draw -F txt` over the same file (all its text) and the
// ratio. Medians of the repetitions (default 3). Goals: first hit under 100 ms, the OFD to the end under 1 s,
// the PDF within 1.2 x mutool, no stall over 50 ms.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "BenchSupport.h"
#include "Canvas.h"
#include "EngineFixtures.h"
#include "Engineer.h"
#include "ITextContainer.h"
#include "MarvaneResources.h"
#include "PdfFixtures.h"
#include "SearchBar.h"
#include "TestSupport.h"
#include "TextSearchResultsModel.h"

namespace {

constexpr int kPages = 1000;

QString makePdf(const QString &folder)
{
    std::vector<std::string> contents;
    for (int page = 0; page < kPages; ++page) {
        std::string text = "BT /F1 11 Tf 72 720 Td 14 TL";
        for (int line = 0; line < 6; ++line) {
            text += " (Page " + std::to_string(page + 1) + " line " + std::to_string(line + 1) +
                    ": the quick brown fox jumps over the lazy dog" +
                    (page % 10 == 0 && line == 3 ? " beside a needle" : "") + ") Tj T*";
        }
        contents.push_back(text + " ET");
    }
    const QString path = QDir(folder).filePath("thousand_pages.pdf");
    return torvic::test::writeBytes(path, torvic::test::pagesPdf(kPages, contents)) ? path : QString();
}

QString makeOfd(const QString &folder)
{
    marvane::test::ZipEntries entries;
    entries["OFD.xml"] = marvane::test::ofdRoot();
    entries["Doc_0/PublicRes.xml"] =
        R"(<?xml version="1.0" encoding="UTF-8"?><ofd:Res xmlns:ofd="http://www.ofdspec.org/2016" BaseLoc="Res">)"
        R"(<ofd:Fonts><ofd:Font ID="90" FontName="宋体" FamilyName="宋体"/></ofd:Fonts></ofd:Res>)";
    std::vector<std::string> locations;
    for (int page = 0; page < kPages; ++page) {
        std::string objects;
        for (int line = 0; line < 6; ++line) {
            objects += "<ofd:TextObject ID=\"" + std::to_string(10 + line) + "\" Boundary=\"20 " +
                       std::to_string(20 + 8 * line) + " 170 8\" Font=\"90\" Size=\"4\"><ofd:TextCode X=\"0\" Y=\"5\">第" +
                       std::to_string(page + 1) + "页 第" + std::to_string(line + 1) + "行 敏捷的棕色狐狸跳过懒狗" +
                       (page % 10 == 0 && line == 3 ? " 一根 needle" : "") + "</ofd:TextCode></ofd:TextObject>";
        }
        const std::string location = "Pages/Page_" + std::to_string(page) + "/Content.xml";
        entries["Doc_0/" + location] = marvane::test::layerPage(objects);
        locations.push_back(location);
    }
    entries["Doc_0/Document.xml"] = marvane::test::documentRoot(
        "<ofd:PageArea><ofd:PhysicalBox>0 0 210 297</ofd:PhysicalBox></ofd:PageArea>"
        "<ofd:PublicRes>PublicRes.xml</ofd:PublicRes>",
        locations);
    const QString path = QDir(folder).filePath("thousand_pages.ofd");
    return marvane::test::writeZip(path, entries) ? path : QString();
}

struct Run {
    double firstHitMs = -1;
    double endMs = -1;
    double stallMs = 0;
    int hits = 0;
};

// One search through a fresh panel over a freshly opened document.
Run searchOnce(const QString &path)
{
    Run run;
    const std::shared_ptr<Engineer> document = Engineer::makeEngineer(path);
    if (!document)
        return run;
    Canvas canvas;
    canvas.resize(800, 1000);
    canvas.setDocument(document.get());
    SearchBar bar;
    bar.setCanvas(&canvas);
    bar.show();
    QApplication::processEvents();

    QElapsedTimer clock;
    QElapsedTimer tick;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        run.stallMs = std::max(run.stallMs, tick.nsecsElapsed() / 1e6);
        tick.restart();
    });
    QObject::connect(bar.resultsModel(), &QAbstractItemModel::modelReset, [&] {
        if (run.firstHitMs < 0 && bar.resultsModel()->rowCount() > 0)
            run.firstHitMs = clock.nsecsElapsed() / 1e6;
    });
    QEventLoop loop;
    QObject::connect(&bar, &SearchBar::searchEnded, [&] {
        run.endMs = clock.nsecsElapsed() / 1e6;
        loop.quit();
    });
    clock.start();
    tick.start();
    ticker.start(1);
    bar.searchContext(QStringLiteral("needle"));
    if (bar.isSearching())
        loop.exec();
    ticker.stop();
    run.hits = bar.resultsModel()->rowCount();
    return run;
}

// The engine's part alone: every page's text through the facade, in blocks of five under the engine lock,
// as the search reads it, without matching.
double readTextOnce(const QString &path)
{
    const std::shared_ptr<Engineer> document = Engineer::makeEngineer(path);
    if (!document)
        return -1;
    QElapsedTimer clock;
    clock.start();
    size_t runs = 0;
    for (int first = 0; first < document->pageCount(); first += 5) {
        QMutexLocker locker(&document->engineLock());
        if (const auto pages = document->getTextPages(first, 5)) {
            for (const std::shared_ptr<ofd::ITextContainer> &page : *pages)
                runs += page->getTextElements().size();
        }
    }
    return runs > 0 ? clock.nsecsElapsed() / 1e6 : -1;
}

double mutoolText(const QString &path)
{
    if (QStandardPaths::findExecutable("mutool").isEmpty())
        return -1;
    QElapsedTimer clock;
    clock.start();
    const int code = QProcess::execute("mutool", {"draw", "-q", "-F", "txt", "-o", "/dev/null", path});
    return code == 0 ? clock.nsecsElapsed() / 1e6 : -1;
}

void report(const char *name, const QString &path, int repetitions)
{
    std::vector<double> first, end, stall, read;
    int hits = 0;
    for (int i = 0; i < repetitions; ++i) {
        read.push_back(readTextOnce(path));
        const Run run = searchOnce(path);
        first.push_back(run.firstHitMs);
        end.push_back(run.endMs);
        stall.push_back(run.stallMs);
        hits = run.hits;
    }
    std::fprintf(stderr, "%-14s hits %4d  first hit %7.1f ms  end %8.1f ms  longest stall %6.1f ms\n", name, hits,
                bench::median(first), bench::median(end), bench::median(stall));
    std::fprintf(stderr, "%-14s the engine's text alone, read as the search reads it: %8.1f ms\n", "", bench::median(read));
    if (path.endsWith(".pdf")) {
        std::vector<double> peer;
        for (int i = 0; i < repetitions; ++i)
            peer.push_back(mutoolText(path));
        const double mutool = bench::median(peer);
        if (mutool > 0)
            std::fprintf(stderr, "%-14s mutool draw -F txt %8.1f ms  ratio %.2f (goal 1.2)\n", "", mutool, bench::median(end) / mutool);
        else
            std::fprintf(stderr, "%-14s mutool not found\n", "");
    }
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initMarvaneResources();
    qInstallMessageHandler(bench::quietDebug);
    const int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 3;

    QTemporaryDir folder;
    const QString pdf = makePdf(folder.path());
    const QString ofd = makeOfd(folder.path());
    if (pdf.isEmpty() || ofd.isEmpty()) {
        std::fprintf(stderr, "could not write the documents\n");
        return 1;
    }
    std::fprintf(stderr, "goals: first hit < 100 ms, OFD end < 1000 ms, PDF within 1.2 x mutool, stall < 50 ms\n");
    report("1000-page PDF", pdf, repetitions);
    report("1000-page OFD", ofd, repetitions);
    return 0;
}
