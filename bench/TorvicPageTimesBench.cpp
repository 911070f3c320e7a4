// The processor time every page of PDF files takes to render at several resolutions and to have its text
// read, beside the limits RenderBudget would give each: the figures its time limits are chosen from.
//
//   build/test/bin/torvic_page_times_bench [--rounds N] [--dpi 96,300,600] [--top N] [file.pdf ...]
//
// Each page is rendered the way the program draws it (annotations included, ARGB32, through QPdfiumPage) and
// its text read the way a search reads it (QPdfiumPage::readTextChars), each time in a freshly opened document,
// so that the fonts and images the page needs are loaded by the render being measured, as the first render of
// a page is. The time is the rendering thread's own processor time (CLOCK_THREAD_CPUTIME_ID), which the
// machine's load changes less than the clock. The limits are raised while measuring; the default ones are
// printed beside each figure with their margin (limit / time). Rounds (default 3) keep the slowest figure.
// Without files it reads every PDF of the corpus. The `--top` (default 25) slowest pages by margin go to
// standard output, then the slowest page at each resolution.
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>

#include "BenchSupport.h"
#include "qpdfium.h"
#include "qpdfiumpage.h"
#include "renderbudget.h"

namespace {

double threadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

struct Figure {
    QString file;
    int page = 0;
    int dpi = 0;  // 0: the page's text
    size_t pixels = 0;
    size_t decoded = 0;  // the samples of its large images
    double seconds = 0;
    double limit() const
    {
        return RenderBudget::secondsFor(RenderBudget::kDefaultLimits, pixels) +
               RenderBudget::secondsForSamples(RenderBudget::kDefaultLimits, decoded);
    }
    double margin() const { return seconds > 0 ? limit() / seconds : 1e9; }
};

// Page `page` of the file, opened afresh in `pdf`; null when it cannot be had.
QPdfiumPage *freshPage(QPdfium &pdf, const QString &path, int page)
{
    return pdf.loadFile(path) == QPdfium::Ready ? pdf.page(page) : nullptr;
}

// The render of one page at `dpi` in a fresh document: thread seconds, or -1 when it fails.
double renderSeconds(const QString &path, int page, int dpi, size_t &pixels, size_t &decoded)
{
    QPdfium pdf;
    QPdfiumPage *p = freshPage(pdf, path, page);
    if (!p)
        return -1;
    const QSize size(std::max(1, int(p->width() * dpi / 72.0)), std::max(1, int(p->height() * dpi / 72.0)));
    pixels = size_t(size.width()) * size_t(size.height());
    RenderOptions options;
    options.renderFlags = RenderOptions::DrawAnnotations;
    const unsigned long long decodedBefore = RenderBudget::decodedBytes();
    const double start = threadSeconds();
    const QImage image = p->image(size, options);
    const double seconds = threadSeconds() - start;
    decoded = size_t(RenderBudget::decodedBytes() - decodedBefore);
    return image.isNull() ? -1 : seconds;
}

// Reading the text of one page in a fresh document, as a search does: thread seconds, or -1.
double textSeconds(const QString &path, int page)
{
    QPdfium pdf;
    QPdfiumPage *p = freshPage(pdf, path, page);
    if (!p)
        return -1;
    const double start = threadSeconds();
    p->readTextChars([](const QPdfiumTextPage::TextChar &) {});
    return threadSeconds() - start;
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int rounds = 3;
    int top = 25;
    std::vector<int> resolutions = {96, 300, 600};
    QStringList files;
    const QStringList arguments = app.arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--rounds" && i + 1 < arguments.size()) {
            rounds = std::max(1, arguments[++i].toInt());
        } else if (arguments[i] == "--top" && i + 1 < arguments.size()) {
            top = std::max(1, arguments[++i].toInt());
        } else if (arguments[i] == "--dpi" && i + 1 < arguments.size()) {
            resolutions.clear();
            for (const QString &dpi : arguments[++i].split(','))
                resolutions.push_back(dpi.toInt());
        } else {
            files << arguments[i];
        }
    }
    if (files.isEmpty()) {
        const QDir corpus(corpusFile("pdf"));
        for (const QString &name : corpus.entryList({"*.pdf"}, QDir::Files, QDir::Name))
            files << corpus.filePath(name);
    }
    // Nothing is cut while measuring.
    RenderBudget::setLimits({size_t(1) << 40, 0, 3600, 0, size_t(1) << 40, 0});

    std::vector<Figure> figures;
    for (const QString &path : files) {
        QPdfium pdf;
        if (pdf.loadFile(path) != QPdfium::Ready) {
            std::fprintf(stderr, "%s: does not open (skipped)\n", qPrintable(path));
            continue;
        }
        const int pages = pdf.pageCount();
        for (int page = 0; page < pages; ++page) {
            for (int dpi : resolutions) {
                Figure figure{QFileInfo(path).fileName(), page, dpi};
                for (int round = 0; round < rounds; ++round)
                    figure.seconds = std::max(figure.seconds, renderSeconds(path, page, dpi, figure.pixels, figure.decoded));
                figures.push_back(figure);
            }
            Figure text{QFileInfo(path).fileName(), page, 0};
            for (int round = 0; round < rounds; ++round)
                text.seconds = std::max(text.seconds, textSeconds(path, page));
            figures.push_back(text);
        }
    }
    std::sort(figures.begin(), figures.end(), [](const Figure &a, const Figure &b) { return a.margin() < b.margin(); });
    auto print = [](const Figure &f) {
        const QString what = f.dpi ? QString("%1 dpi").arg(f.dpi) : QString("text");
        std::printf("%-28s %5d  %-8s %7.2f MP  %8.4f s  limit %6.2f s  margin %8.1f\n", qPrintable(f.file), f.page + 1,
                    qPrintable(what), double(f.pixels) * 1e-6, f.seconds, f.limit(), f.margin());
    };
    std::printf("%zu figures (%d rounds, slowest kept); the %d smallest margins:\n", figures.size(), rounds, top);
    for (size_t i = 0; i < figures.size() && int(i) < top; ++i)
        print(figures[i]);
    std::map<int, Figure> slowest;
    for (const Figure &f : figures) {
        if (!slowest.count(f.dpi) || f.seconds > slowest[f.dpi].seconds)
            slowest[f.dpi] = f;
    }
    std::printf("slowest at each resolution (0: text):\n");
    for (const auto &entry : slowest)
        print(entry.second);
    return 0;
}
