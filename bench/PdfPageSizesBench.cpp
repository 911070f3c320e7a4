// Every page's size of a PDF, read as the reader reads them after its first page: the time from opening the
// file to the last page's size, through libtorvic's interface, each run in a process of its own.
//
//   build/test/bin/pdf_page_sizes_bench [--earlier LIBTORVIC] [--rounds N] [--timeout S] [file.pdf ...]
//   build/test/bin/pdf_page_sizes_bench --write FILE PAGES [DECLARED]
//
// Without files it writes flat page trees of 20,000 and 200,000 pages whose /Count declares one page more than
// they hold, and a page tree that is a chain of 31 nodes each listing the next twice (2^31 paths to its one page).
// Each file is read by the libtorvic.so beside the program and, with --earlier, by another build's
// library in turns with it (rounds default 3): pages, clock and processor milliseconds and peak resident memory
// of the process (medians), and a digest of all page sizes. A run still busy after the time-out (default 120 s)
// is stopped and shown as such. Goals: the 20,000 pages under 1 s of processor time and 256 MB, the 200,000
// pages within about 10 x that time, the chain within 1 s of clock time (it was a test's limit). --write only writes such a file (DECLARED defaults to PAGES + 1), to time
// other programs on it.
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "IFileHandler.h"
#include "PdfFixtures.h"
#include "TorvicLibrary.h"

namespace {

struct Figures {
    int pages = -1;
    double clockMs = -1;
    double processorMs = -1;
    long peakKiB = -1;
    QString sizes;  // a digest of every page's size, to show that two libraries read the same
};

double processorMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

long peakKiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// The child's part: open the file with the library, read every page's size, print the figures on one line.
int measure(const char *library, const char *file)
{
    const bench::PdfHandlerFactory factory = bench::pdfHandlerFactory(library);
    if (!factory)
        return 2;
    const double processorBefore = processorMs();
    QElapsedTimer clock;
    clock.start();
    ofd::IFileHandler *handler = factory();
    if (!handler->openFile(file)) {
        std::fprintf(stderr, "%s does not open\n", file);
        return 3;
    }
    ofd::IDocument *document = handler->getCurrDoc();
    const int pages = document->getPageCount();
    unsigned long long digest = 0;
    for (int i = 0; i < pages; ++i) {
        const ofd::IPage *page = document->findPageByNo(i);
        const QSize size = page ? page->getPageSize() : QSize(-1, -1);
        digest = digest * 1000003 + unsigned(size.width()) * 65599ULL + unsigned(size.height());
    }
    const double clockMs = double(clock.nsecsElapsed()) / 1e6;
    const double processor = processorMs() - processorBefore;
    std::printf("%d %.1f %.1f %ld %016llx\n", pages, clockMs, processor, peakKiB(), digest);
    std::fflush(stdout);
    handler->closeFile();
    delete handler;
    return 0;
}

// One run in a process of its own; pages -1 when it failed, clock -1 when it was stopped at the time-out.
Figures run(const QString &library, const QString &file, int timeoutSeconds)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {"--measure", library, file});
    Figures figures;
    if (!child.waitForFinished(timeoutSeconds * 1000)) {
        child.kill();
        child.waitForFinished();
        figures.pages = 0;
        return figures;
    }
    const QStringList fields = QString::fromLatin1(child.readAllStandardOutput()).split(' ');
    if (child.exitCode() != 0 || fields.size() < 5) {
        std::fprintf(stderr, "%s", child.readAllStandardError().constData());
        return figures;
    }
    figures.pages = fields[0].toInt();
    figures.clockMs = fields[1].toDouble();
    figures.processorMs = fields[2].toDouble();
    figures.peakKiB = fields[3].toLong();
    figures.sizes = fields[4].trimmed();
    return figures;
}

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

void report(const char *label, const std::vector<Figures> &runs, int timeoutSeconds)
{
    std::vector<double> clock, processor, peak;
    int pages = -1;
    QString sizes;
    bool stopped = false;
    for (const Figures &f : runs) {
        stopped = stopped || (f.pages == 0 && f.clockMs < 0);
        if (f.clockMs < 0)
            continue;
        pages = f.pages;
        sizes = f.sizes;
        clock.push_back(f.clockMs);
        processor.push_back(f.processorMs);
        peak.push_back(double(f.peakKiB) / 1024);
    }
    if (clock.empty()) {
        std::printf("  %-8s %s\n", label, stopped ? qPrintable(QString("still busy after %1 s").arg(timeoutSeconds))
                                                 : "failed");
        return;
    }
    std::printf("  %-8s %7d pages  open to last size %9.1f ms  processor %9.1f ms  peak %7.1f MB  sizes %s%s\n",
                label, pages, median(clock), median(processor), median(peak), qPrintable(sizes),
                stopped ? "  (some runs stopped)" : "");
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 4 && std::string(argv[1]) == "--measure")
        return measure(argv[2], argv[3]);
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.value(0) == "--write" && arguments.size() >= 3) {
        const int pages = arguments[2].toInt();
        const long long declared = arguments.size() > 3 ? arguments[3].toLongLong() : pages + 1LL;
        return torvic::test::writeBytes(arguments[1], torvic::test::flatTreePdf(pages, declared)) ? 0 : 1;
    }
    QString earlier;
    int rounds = 3;
    int timeoutSeconds = 120;
    QStringList files;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--earlier" && i + 1 < arguments.size())
            earlier = QFileInfo(arguments[++i]).absoluteFilePath();
        else if (arguments[i] == "--rounds" && i + 1 < arguments.size())
            rounds = std::max(1, arguments[++i].toInt());
        else if (arguments[i] == "--timeout" && i + 1 < arguments.size())
            timeoutSeconds = std::max(1, arguments[++i].toInt());
        else
            files << arguments[i];
    }
    QTemporaryDir dir;
    if (files.isEmpty()) {
        for (int pages : {20000, 200000}) {
            const QString path = dir.filePath(QString("flat_%1_declaring_%2.pdf").arg(pages).arg(pages + 1));
            if (!torvic::test::writeBytes(path, torvic::test::flatTreePdf(pages, pages + 1)))
                return 1;
            files << path;
        }
        // A chain of 31 page-tree nodes, each listing the next twice: 2^31 paths to its one page.
        const QString chain = dir.filePath("doubled_kids_chain_31.pdf");
        if (!torvic::test::writeBytes(chain, torvic::test::doubledKidsChainPdf(31, true, 2147483647LL)))
            return 1;
        files << chain;
    }
    const QString current = QCoreApplication::applicationDirPath() + "/libtorvic.so";
    for (const QString &file : files) {
        std::printf("%s\n", qPrintable(QFileInfo(file).fileName()));
        std::fflush(stdout);
        std::vector<Figures> mine, theirs;
        for (int round = 0; round < rounds; ++round) {
            // Alternating which goes first, so that neither always meets a warmer or colder machine.
            const bool earlierFirst = !earlier.isEmpty() && round % 2 == 1;
            if (earlierFirst)
                theirs.push_back(run(earlier, file, timeoutSeconds));
            mine.push_back(run(current, file, timeoutSeconds));
            if (!earlier.isEmpty() && !earlierFirst)
                theirs.push_back(run(earlier, file, timeoutSeconds));
        }
        report("this", mine, timeoutSeconds);
        if (!earlier.isEmpty())
            report("earlier", theirs, timeoutSeconds);
        std::fflush(stdout);
    }
    return 0;
}
