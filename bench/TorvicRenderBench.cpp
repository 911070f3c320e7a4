// Rendering throughput of the PDF engine beside MuPDF's own command-line renderer.
//
//   build/test/bin/torvic_render_bench [file.pdf] [dpi]
//
// Renders every page of the file at the resolution (default 150 dpi) through QPdfiumPage, the way the
// program draws pages (annotations included, transparent background, ARGB32), then times
// `mutool draw -r <dpi> -c rgba -F pam -o /dev/null` on the same file and prints both figures and their
// ratio. Without a file it builds one of 100 copies of the corpus's four_pages.pdf with qpdf. The goal is a
// ratio of at least 0.8.
#include <cstdio>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "qpdfium.h"
#include "qpdfiumpage.h"
#include "BenchCorpus.h"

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

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QStringList args = app.arguments();
    const QString file = args.size() > 1 ? args[1] : buildHundredCopies(dir);
    const int dpi = args.size() > 2 ? args[2].toInt() : 150;
    if (file.isEmpty() || dpi <= 0) {
        std::fprintf(stderr, "no PDF to render (is qpdf installed?)\n");
        return 1;
    }

    QPdfium pdf;
    if (pdf.loadFile(file) != QPdfium::Ready) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
        return 1;
    }
    RenderOptions options;
    options.renderFlags = RenderOptions::DrawAnnotations;
    QElapsedTimer timer;
    timer.start();
    int pages = 0;
    for (int i = 0; i < pdf.pageCount(); ++i) {
        QPdfiumPage *page = pdf.page(i);
        if (!page)
            continue;
        const QSize size(int(page->width() * dpi / 72), int(page->height() * dpi / 72));
        pages += !page->image(size, options).isNull();
    }
    const double ours = pages / (timer.nsecsElapsed() / 1e9);
    std::printf("torvic:  %d pages at %d dpi, %.1f pages/s\n", pages, dpi, ours);

    const QString mutool = findMutool();
    if (mutool.isEmpty()) {
        std::printf("mutool: not found (apt-get install mupdf-tools)\n");
        return 0;
    }
    timer.restart();
    if (!run(mutool, {"draw", "-q", "-r", QString::number(dpi), "-c", "rgba", "-F", "pam", "-o", "/dev/null", file})) {
        std::printf("mutool: failed\n");
        return 0;
    }
    const double theirs = pdf.pageCount() / (timer.nsecsElapsed() / 1e9);
    std::printf("mutool:  %d pages at %d dpi, %.1f pages/s\n", pdf.pageCount(), dpi, theirs);
    std::printf("ratio:   %.2f of mutool's throughput (goal: at least 0.80)\n", ours / theirs);
    return 0;
}
