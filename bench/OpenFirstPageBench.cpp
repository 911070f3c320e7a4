// Open to first page: the time from Engineer::load to the first render of page 0 at 96 dpi, as the reader
// does it when a document tab opens (median of five runs per file).
//
//   build/test/bin/open_first_page_bench [file ...]
//
// Without arguments it measures every PDF and OFD file of the corpus, a 1000-page PDF (qpdf --pages over the
// corpus's four_pages.pdf) and a 1000-page OFD built here with the test helpers (a line of text per page;
// the OFD engine extracts the text of every page while it opens). Each PDF is shown beside `mutool draw`
// of page 1 at 96 dpi, process start included. Files that do not open (damaged, password) are listed as such.
// Goals: under 300 ms for every corpus file and the 1000-page PDF, under 1 s for the 1000-page OFD.
#include <algorithm>
#include <cstdarg>
#include <string>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "Engineer.h"
#include "TestSupport.h"
#include "ThousandPages.h"

namespace {

constexpr int kRuns = 5;

// The engines write notes of their own while they read; the figures are kept and printed together at the end.
std::vector<std::string> &results()
{
    static std::vector<std::string> lines;
    return lines;
}

void report(const char *format, ...) __attribute__((format(printf, 1, 2)));
void report(const char *format, ...)
{
    char line[512];
    va_list arguments;
    va_start(arguments, format);
    std::vsnprintf(line, sizeof line, format, arguments);
    va_end(arguments);
    results().push_back(line);
}

// Pixels per engine unit at 96 dpi: millimetres for OFD, points for PDF.
QSize imageSizeAt96(const Engineer &engineer)
{
    const QSizeF page = engineer.pageSize(0);
    const double perUnit = engineer.getDocumentFormat() == Engineer::Ofd ? 96.0 / 25.4 : 96.0 / 72.0;
    return QSize(qMax(1, qRound(page.width() * perUnit)), qMax(1, qRound(page.height() * perUnit)));
}

// Milliseconds from load to the first page image; -1 when the file does not open or the page is empty.
double openToFirstPage(const QString &path)
{
    QElapsedTimer timer;
    timer.start();
    std::shared_ptr<Engineer> engineer = Engineer::makeEngineer();
    if (engineer->load(path) != ErrorHandler::NoError)
        return -1;
    const QImage image = engineer->render(0, imageSizeAt96(*engineer), RenderOptions());
    const double elapsed = timer.nsecsElapsed() / 1e6;
    engineer->close();
    return image.isNull() ? -1 : elapsed;
}

double mutoolFirstPage(const QString &path, const QString &scratch)
{
    if (QStandardPaths::findExecutable("mutool").isEmpty())
        return -1;
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        QElapsedTimer timer;
        timer.start();
        const int code = QProcess::execute("mutool", {"draw", "-q", "-r", "96", "-o", scratch, path, "1"});
        if (code != 0)
            return -1;
        times.push_back(timer.nsecsElapsed() / 1e6);
    }
    return bench::median(times);
}

void measure(const QString &label, const QString &path, double goalMs, const QString &scratch)
{
    std::vector<double> times;
    for (int run = 0; run < kRuns; ++run) {
        const double ms = openToFirstPage(path);
        if (ms < 0) {
            report("%-40s does not open (or page 0 is empty)", qPrintable(label));
            return;
        }
        times.push_back(ms);
    }
    const double ours = bench::median(times);
    const bool pdf = path.endsWith(QLatin1String(".pdf"), Qt::CaseInsensitive);
    const double peer = pdf ? mutoolFirstPage(path, scratch) : -1;
    char line[256];
    std::snprintf(line, sizeof line, "%-40s %9.1f ms  goal %5.0f ms %-4s", qPrintable(label), ours, goalMs,
                  ours <= goalMs ? "ok" : "SLOW");
    if (peer >= 0)
        report("%s   mutool draw %8.1f ms", line, peer);
    else
        report("%s", line);
}

int printResults()
{
    std::fflush(stdout);
    std::printf("\nopen to first page at 96 dpi, median of %d runs\n", kRuns);
    for (const std::string &line : results())
        std::printf("%s\n", line.c_str());
    return 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler(bench::quietDebug);
    QTemporaryDir folder;
    const QString scratch = folder.filePath("mutool.png");

    if (argc > 1) {
        for (int i = 1; i < argc; ++i)
            measure(QFileInfo(argv[i]).fileName(), QString::fromLocal8Bit(argv[i]), 300, scratch);
        return printResults();
    }
    const QDir corpus(marvane::test::corpusDir());
    for (const char *kind : {"ofd", "pdf"}) {
        const QDir dir(corpus.filePath(kind));
        for (const QString &name : dir.entryList({QStringLiteral("*.") + kind}, QDir::Files, QDir::Name))
            measure(QStringLiteral("%1/%2").arg(kind, name), dir.filePath(name), 300, scratch);
    }
    const QString pdf = bench::makeThousandPagePdf(folder.path());
    if (pdf.isEmpty())
        report("1000-page PDF: qpdf could not make it");
    else
        measure("1000-page PDF", pdf, 300, scratch);
    const QString ofd = bench::makeThousandPageOfd(folder.path());
    if (ofd.isEmpty())
        report("1000-page OFD: could not be written");
    else
        measure("1000-page OFD", ofd, 1000, scratch);
    return printResults();
}
