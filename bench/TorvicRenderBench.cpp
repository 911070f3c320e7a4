// Rendering throughput of the PDF engine beside MuPDF's own command-line renderer, on one thread and on
// several.
//
//   build/test/bin/torvic_render_bench [file.pdf] [dpi] [threads] [rounds]
//
// Renders every page of the file at the resolution (default 150 dpi) through QPdfiumPage, the way the
// program draws pages (annotations included, transparent background, ARGB32): on one thread, then with the
// pages shared out over `threads` threads (default 4) of one document. Beside them it times
// `mutool draw -r <dpi> -c rgba -F pam -o /dev/null` on the same file, and the same with
// `-T <threads> -B 128` (MuPDF's own threaded drawing: a page's display list made on one thread, its bands
// drawn on the others). Ours and the peer's runs take turns `rounds` times (default 3) and the medians are
// printed with their ratios, since the machine's speed drifts; beside ours, how many threads were drawing on
// average (processor time over wall time), which shows the parallel work also where other programs take
// the processors. Without a file it builds one of 100 copies of
// the corpus's four_pages.pdf with qpdf. Goals: one thread at least 0.8 of mutool's throughput; `threads`
// threads at least 2.5 x one (for 4 threads, on a quiet machine).
#include <sys/resource.h>

#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "qpdfium.h"
#include "qpdfiumpage.h"

namespace {

bool run(const QString &program, const QStringList &arguments, int timeoutMs = 600000)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    return process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// mutool from Debian's mupdf-tools; installed on the spot when missing and we may install packages.
QString findMutool()
{
    QString mutool = QStandardPaths::findExecutable("mutool");
    if (mutool.isEmpty() && run("apt-get", {"install", "-y", "-q", "mupdf-tools"}))
        mutool = QStandardPaths::findExecutable("mutool");
    return mutool;
}

QString buildHundredCopies(const QTemporaryDir &dir)
{
    const QString source = corpusFile("pdf/four_pages.pdf");
    const QString target = dir.filePath("hundred.pdf");
    QStringList arguments = {"--empty", "--pages"};
    for (int i = 0; i < 100; ++i)
        arguments << source;
    arguments << "--" << target;
    // qpdf exits with 3 for warnings; the file is written all the same.
    QProcess qpdf;
    qpdf.start("qpdf", arguments);
    qpdf.waitForFinished(120000);
    return QFile::exists(target) ? target : QString();
}

double cpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Pages per second rendering every page of a freshly opened document on `threads` threads, which take the
// next page not yet taken; -1 when the file does not open or a page fails. `busy` is the processor time
// over the wall time: how many threads were drawing on average, which a loaded machine does not hide.
double renderAll(const QString &file, int dpi, int threads, double *busy)
{
    QPdfium pdf;
    if (pdf.loadFile(file) != QPdfium::Ready)
        return -1;
    RenderOptions options;
    options.renderFlags = RenderOptions::DrawAnnotations;
    std::atomic<int> next{0};
    std::atomic<int> failed{0};
    auto work = [&] {
        for (int i = next++; i < pdf.pageCount(); i = next++) {
            QPdfiumPage *page = pdf.page(i);
            const QSize size = page ? QSize(int(page->width() * dpi / 72), int(page->height() * dpi / 72)) : QSize();
            failed += !page || page->image(size, options).isNull();
        }
    };
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = cpuSeconds();
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t)
        pool.emplace_back(work);
    work();
    for (std::thread &thread : pool)
        thread.join();
    const double seconds = timer.nsecsElapsed() / 1e9;
    *busy = (cpuSeconds() - cpuStart) / seconds;
    return failed > 0 ? -1 : pdf.pageCount() / seconds;
}

double mutoolAll(const QString &mutool, const QString &file, int dpi, int pages, int threads)
{
    QStringList arguments = {"draw", "-q", "-r", QString::number(dpi), "-c", "rgba", "-F", "pam", "-o", "/dev/null"};
    if (threads > 1)
        arguments << "-T" << QString::number(threads) << "-B" << "128";
    arguments << file;
    QElapsedTimer timer;
    timer.start();
    if (!run(mutool, arguments))
        return -1;
    return pages / (timer.nsecsElapsed() / 1e9);
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(bench::quietDebug);
    QTemporaryDir dir;
    const QStringList args = app.arguments();
    const QString file = args.size() > 1 && !args[1].isEmpty() ? args[1] : buildHundredCopies(dir);
    const int dpi = args.size() > 2 ? args[2].toInt() : 150;
    const int threads = args.size() > 3 ? std::max(2, args[3].toInt()) : 4;
    const int rounds = args.size() > 4 ? std::max(1, args[4].toInt()) : 3;
    if (file.isEmpty() || dpi <= 0) {
        std::fprintf(stderr, "no PDF to render (is qpdf installed?)\n");
        return 1;
    }
    QPdfium probe;
    if (probe.loadFile(file) != QPdfium::Ready) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
        return 1;
    }
    const int pages = probe.pageCount();
    probe.close();
    const QString mutool = findMutool();

    std::vector<double> oursOne, oursMany, peerOne, peerMany, busyOne, busyMany;
    for (int round = 0; round < rounds; ++round) {
        double busy = 0;
        oursOne.push_back(renderAll(file, dpi, 1, &busy));
        busyOne.push_back(busy);
        oursMany.push_back(renderAll(file, dpi, threads, &busy));
        busyMany.push_back(busy);
        if (!mutool.isEmpty()) {
            peerOne.push_back(mutoolAll(mutool, file, dpi, pages, 1));
            peerMany.push_back(mutoolAll(mutool, file, dpi, pages, threads));
        }
    }
    const double one = bench::median(oursOne);
    const double many = bench::median(oursMany);
    std::printf("%s: %d pages at %d dpi, medians of %d rounds\n", qPrintable(QFileInfo(file).fileName()), pages, dpi,
                rounds);
    std::printf("torvic:  1 thread %7.1f pages/s   %d threads %7.1f pages/s   speed-up %.2f (goal: 2.5 for 4)\n", one,
                threads, many, many / one);
    std::printf("         threads drawing on average (processor over wall time): %.2f on 1, %.2f on %d\n",
                bench::median(busyOne), bench::median(busyMany), threads);
    if (mutool.isEmpty()) {
        std::printf("mutool:  not found (apt-get install mupdf-tools)\n");
        return 0;
    }
    const double theirOne = bench::median(peerOne);
    const double theirMany = bench::median(peerMany);
    std::printf("mutool:  1 thread %7.1f pages/s   -T%d      %7.1f pages/s   speed-up %.2f\n", theirOne, threads,
                theirMany, theirMany / theirOne);
    std::printf("ratio:   1 thread %.2f of mutool's throughput (goal: at least 0.80), %d threads %.2f of mutool -T%d\n",
                one / theirOne, threads, many / theirMany, threads);
    return 0;
}
