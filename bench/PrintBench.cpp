// print_bench: printing to a PDF file (A4, fit, pages rendered at 300 dpi of the paper) through the print
// service, beside `mutool draw -r 300` of the same PDF pages, drawing only and writing them in three formats.
//
//   build/test/bin/print_bench            the standard cases (see below); figures on standard output
//   build/test/bin/print_bench --pnm-file also times mutool writing raw pixels to a 2.6 GB scratch file
//   build/test/bin/print_bench --one FILE PAGES COPIES OUT [DPI]   one job in this process (used by the above),
//                                  its pages rendered at no more than DPI of the paper (default 300)
//   build/test/bin/print_bench --write-heavy FILE   writes a 12-page PDF of heavy pages (four of 3,000 Type 3
//                                  glyphs that each draw an image, four of 60 nested knockout groups, four
//                                  plain), to see what a job leaves in memory: print it with --one
//
// Each job's line also gives the process's resident memory before the job (the document open), at its peak
// and after it (the document still open): what a print leaves the program holding.
//
// Cases, each in its own process so that its peak memory is its own: a 100-page PDF (25 copies of the
// corpus's four_pages.pdf joined with qpdf) whole and its first 10 pages, and eleven_pages_font.ofd with 10
// copies and with 1. Goals: at least half of mutool's pages per second; peak memory of 100 sheets within
// 1.2 x that of 10.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

#include <QApplication>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "Canvas.h"
#include "Engineer.h"
#include "PdfFixtures.h"
#include "PrintHandler.h"
#include "PrinterSource.h"

namespace {

int runOne(const QString &file, int pages, int copies, const QString &out, double dpi)
{
    std::shared_ptr<Engineer> document = Engineer::makeEngineer(file);
    if (!document) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
        return 2;
    }
    Canvas canvas;
    canvas.setScreenDpi(96);
    canvas.setDocument(document.get());
    PrintHandler handler(&canvas);
    handler.setCurPrinter(SystemPrinterSource::pdfFileEntryName(), QPageSize::A4);
    handler.setMaxRenderDpi(dpi);
    handler.setOutputFile(out);
    std::vector<int> jobPages;
    for (int page = 1; page <= std::min(pages, document->pageCount()); ++page)
        jobPages.push_back(page);
    handler.setJobPrintPage(jobPages);
    handler.setPrintConsumPapers(copies);
    bench::resetPeak();
    const long before = bench::residentKiB();
    QElapsedTimer timer;
    timer.start();
    handler.startPrintJob();
    const double seconds = timer.nsecsElapsed() / 1e9;
    const long after = bench::residentKiB();
    // Pages the engine could not draw whole still make sheets: the job counts as printed when it finished.
    const bool printed = handler.lastJob().finished;
    const int sheets = int(jobPages.size()) * copies;
    std::fflush(stdout);
    std::printf("\n%d %.3f %ld %lld %d %ld %ld %d\n", sheets, seconds, bench::peakResidentKiB(), QFileInfo(out).size(),
                printed ? 1 : 0, before, after, int(handler.lastJob().pagesNotWhole.size()));
    document->close();
    return printed ? 0 : 1;
}

struct Figures {
    int sheets = 0;
    double seconds = 0;
    long peakKiB = 0;
    qint64 bytes = 0;
    bool printed = false;
    long beforeKiB = 0;  // resident with the document open, before the job
    long afterKiB = 0;   // resident after the job
};

Figures runChild(const QString &file, int pages, int copies, const QString &out)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {"--one", file, QString::number(pages), QString::number(copies), out});
    Figures figures;
    if (!child.waitForStarted() || !child.waitForFinished(-1))
        return figures;
    // The figures are the last line: the engines may write their own lines before it.
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    const QStringList parts = lines.isEmpty() ? QStringList() : lines.last().split(' ', Qt::SkipEmptyParts);
    if (parts.size() >= 5) {
        figures.sheets = parts[0].toInt();
        figures.seconds = parts[1].toDouble();
        figures.peakKiB = parts[2].toLong();
        figures.bytes = parts[3].toLongLong();
        figures.printed = parts[4].trimmed() == "1";
    }
    if (parts.size() >= 7) {
        figures.beforeKiB = parts[5].toLong();
        figures.afterKiB = parts[6].toLong();
    }
    return figures;
}

void show(const char *name, const Figures &f)
{
    std::printf("%-34s %5d sheets %8.2f s %7.2f sheets/s  resident before %4ld, peak %5ld, after %5ld MiB  "
                "output %7.1f MiB%s\n",
                name, f.sheets, f.seconds, f.seconds > 0 ? f.sheets / f.seconds : 0.0, f.beforeKiB / 1024,
                f.peakKiB / 1024, f.afterKiB / 1024, f.bytes / 1048576.0, f.printed ? "" : "  (FAILED)");
}

// Twelve pages: plain, Type 3 glyphs, nested groups, plain, ... Each kind is written as a file of one page
// and the pages are joined with qpdf.
bool writeHeavy(const QString &out)
{
    QTemporaryDir folder;
    const QString glyphs = folder.filePath("glyphs.pdf");
    const QString groups = folder.filePath("groups.pdf");
    const QString plain = folder.filePath("plain.pdf");
    if (!torvic::test::writeBytes(glyphs, torvic::test::type3ImageGlyphsPdf(3000)) ||
        !torvic::test::writeBytes(groups, torvic::test::nestedGroupsPdf(60)) ||
        !torvic::test::writeBytes(plain, torvic::test::pagesPdf(1, {"BT /F1 24 Tf 72 700 Td (A plain page) Tj ET"})))
        return false;
    QStringList arguments{"--empty", "--pages"};
    for (int round = 0; round < 4; ++round)
        arguments << plain << glyphs << groups;
    arguments << "--" << out;
    return torvic::test::runQpdf(arguments);
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    if ((args.size() == 6 || args.size() == 7) && args[1] == "--one")
        return runOne(args[2], args[3].toInt(), args[4].toInt(), args[5], args.size() == 7 ? args[6].toDouble() : 300);
    if (args.size() == 3 && args[1] == "--write-heavy")
        return writeHeavy(args[2]) ? 0 : 2;

    QTemporaryDir folder;
    const QString fourPages = corpusFile(QStringLiteral("pdf/four_pages.pdf"));
    const QString ofd = corpusFile(QStringLiteral("ofd/eleven_pages_font.ofd"));
    const QString joined = folder.filePath("hundred.pdf");
    QStringList qpdfArgs{"--empty", "--pages"};
    for (int copy = 0; copy < 25; ++copy)
        qpdfArgs << fourPages;
    qpdfArgs << "--" << joined;
    if (QProcess::execute("qpdf", qpdfArgs) != 0) {
        std::fprintf(stderr, "qpdf could not join the pages (Debian package qpdf)\n");
        return 2;
    }

    // The machine's speed drifts from one second to the next (a virtual machine): the 100-page job and
    // mutool's pure drawing of the same pages take turns five times, and their medians are compared.
    std::vector<Figures> ourRounds;
    std::vector<double> drawRounds;
    const QStringList drawOnly{"draw", "-q", "-r", "300", joined};
    for (int round = 0; round < 5; ++round) {
        ourRounds.push_back(runChild(joined, 100, 1, folder.filePath("pdf100.pdf")));
        QElapsedTimer timer;
        timer.start();
        if (QProcess::execute("mutool", drawOnly) == 0)
            drawRounds.push_back(timer.nsecsElapsed() / 1e9);
    }
    std::sort(ourRounds.begin(), ourRounds.end(), [](const Figures &a, const Figures &b) { return a.seconds < b.seconds; });
    std::sort(drawRounds.begin(), drawRounds.end());
    const Figures pdf100 = ourRounds[ourRounds.size() / 2];
    const Figures pdf10 = runChild(joined, 10, 1, folder.filePath("pdf10.pdf"));
    const Figures ofd110 = runChild(ofd, 11, 10, folder.filePath("ofd110.pdf"));
    const Figures ofd11 = runChild(ofd, 11, 1, folder.filePath("ofd11.pdf"));
    show("100-page PDF, whole (median of 5)", pdf100);
    show("100-page PDF, pages 1-10", pdf10);
    show("eleven_pages_font.ofd x 10 copies", ofd110);
    show("eleven_pages_font.ofd x 1", ofd11);

    // The peers, all drawing the same 100 pages at 300 dpi: mutool keeping nothing (its pure drawing speed, a
    // floor rather than a like job); mutool writing raw colour pixels (the cheapest output: drawing plus
    // pixel conversion, to nowhere, or with --pnm-file to a scratch file of about 2.6 GB); mutool writing the
    // page images into one PDF (PCLm, flate-compressed strips: the like job to ours); mutool writing each
    // page as a PNG file (drawing plus compression, file by file).
    struct Peer {
        const char *name;
        QStringList arguments;
        QString scratch;  // removed after the run
    };
    const double ours = pdf100.seconds > 0 ? pdf100.sheets / pdf100.seconds : 0;
    if (!drawRounds.empty()) {
        const double seconds = drawRounds[drawRounds.size() / 2];
        std::printf("%-34s %5d pages  %8.2f s %7.2f pages/s  ours / theirs = %.2f (goal >= 0.5)  runs %.2f-%.2f s\n",
                    "mutool draw -r 300, no output", 100, seconds, 100 / seconds, ours / (100 / seconds),
                    drawRounds.front(), drawRounds.back());
        std::printf("%-34s runs %.2f-%.2f s\n", "  ours, the same rounds", ourRounds.front().seconds,
                    ourRounds.back().seconds);
    }
    std::vector<Peer> peers = {
        {"mutool draw -r 300 -F pnm > null", {"draw", "-q", "-r", "300", "-c", "rgb", "-F", "pnm", "-o", "/dev/null", joined}, {}},
    };
    if (args.contains(QStringLiteral("--pnm-file"))) {
        const QString pnm = folder.filePath("scratch.pnm");
        peers.push_back({"mutool draw -r 300 -o scratch.pnm", {"draw", "-q", "-r", "300", "-c", "rgb", "-o", pnm, joined}, pnm});
    }
    const QString pclm = folder.filePath("scratch.pclm");
    peers.push_back({"mutool draw -r 300 -o scratch.pclm", {"draw", "-q", "-r", "300", "-o", pclm, joined}, pclm});
    peers.push_back({"mutool draw -r 300 -o page%d.png", {"draw", "-q", "-r", "300", "-o", folder.filePath("page%d.png"), joined}, {}});
    for (const Peer &peer : peers) {
        QElapsedTimer timer;
        timer.start();
        const int exitCode = QProcess::execute("mutool", peer.arguments);
        const double seconds = timer.nsecsElapsed() / 1e9;
        const qint64 bytes = peer.scratch.isEmpty() ? 0 : QFileInfo(peer.scratch).size();
        if (!peer.scratch.isEmpty())
            QFile::remove(peer.scratch);
        if (exitCode != 0) {
            std::printf("%-34s not run (Debian package mupdf-tools)\n", peer.name);
            continue;
        }
        const double theirs = 100 / seconds;
        std::printf("%-34s %5d pages  %8.2f s %7.2f pages/s  ours / theirs = %.2f (goal >= 0.5)", peer.name, 100,
                    seconds, theirs, ours / theirs);
        if (bytes > 0)
            std::printf("  output %.1f MiB", bytes / 1048576.0);
        std::printf("\n");
    }
    if (pdf10.peakKiB > 0)
        std::printf("peak memory, 100 sheets / 10 sheets = %.2f (goal <= 1.2)\n",
                    double(pdf100.peakKiB) / pdf10.peakKiB);
    if (ofd11.peakKiB > 0)
        std::printf("peak memory, OFD 110 sheets / 11 sheets = %.2f\n", double(ofd110.peakKiB) / ofd11.peakKiB);
    return 0;
}
