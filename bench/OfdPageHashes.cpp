// Every page of OFD files rendered the way the program draws pages (a transparent image of the page's size at
// the resolution), printed as one digest of the pixels per page and resolution, with the processor time of the
// render's thread: two builds' outputs compared line by line show whether any page changed by one pixel.
//
//   build/test/bin/ofd_page_hashes [--dpi N]... [--units] [file.ofd ...]
//
// Default: every OFD file of the corpus, at 96 and 150 dpi. Lines: "file page dpi digest milliseconds", with
// "incomplete" after the digest for a page its render's budget left drawn in part. With --units each line goes
// on with the work units the page's render spent, of them those for pixels, both in page image areas (its
// pixels over RenderMeter::kPixelsPerUnit), and the page's budget (the page rendered again with a meter of
// the bench's own: the figures the render budget is chosen from). The engine's log of the
// last run is in the temporary folder's ofd_page_hashes/ (named on standard error).
#include <cstdio>
#include <ctime>

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include "BenchSupport.h"
#include "Document/Document.h"
#include "Document/Page.h"
#include "Engine/OFDFileHandler.h"
#include "Font/FontsManager.h"
#include "NanoLog.h"
#include "Render/Render.h"
#include "Render/RenderMeter.h"
#include "RenderControl.h"

namespace {

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Of the pixels as plain ARGB32, whatever form the render gives them in, so that builds drawing in different
// forms compare. Row by row: no copy of the page, and no thread pool a whole-page conversion would start.
QByteArray digestOf(const QImage &image)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    for (int y = 0; y < image.height(); ++y) {
        const QImage row(image.constScanLine(y), image.width(), 1, image.bytesPerLine(), image.format());
        const QImage plain = row.convertToFormat(QImage::Format_ARGB32);
        hash.addData(QByteArrayView(reinterpret_cast<const char *>(plain.constBits()), qsizetype(plain.bytesPerLine())));
    }
    return image.isNull() ? QByteArray("null") : hash.result().toHex();
}

// " units U pixels P areas A budget B" of the page rendered at that size with a meter of its own.
std::string unitsOf(ofd::Page &page, const QSize &size)
{
    ofd::RenderControl control;
    const double pixels = double(size.width()) * size.height();
    const ofd::RenderMeter::Units budget = ofd::RenderMeter::budgetFor(pixels);
    ofd::RenderMeter meter(control, budget, pixels);
    ofd::Render::renderPageImage(&page, size, RenderOptions(), meter);
    const double area = pixels / ofd::RenderMeter::kPixelsPerUnit;
    char line[160];
    std::snprintf(line, sizeof line, " units %lld pixels %lld areas %.3f pixel-areas %.3f budget %lld",
                  static_cast<long long>(meter.spent()), static_cast<long long>(meter.spentOnPixels()),
                  area > 0 ? double(meter.spent()) / area : 0.0,
                  area > 0 ? double(meter.spentOnPixels()) / area : 0.0, static_cast<long long>(budget));
    return line;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // The engine says in its log why a page was cut or could not be read.
    const QString logs = QDir::temp().filePath(QStringLiteral("ofd_page_hashes"));
    if (QDir().mkpath(logs)) {
        nanolog::initialize(nanolog::GuaranteedLogger(), logs.toStdString() + "/", "Applog", 1);
        std::fprintf(stderr, "log in %s\n", qPrintable(logs));
    }
    ofd::FontsManager::getInstance()->loadSysFontFiles();

    QList<int> resolutions;
    QStringList files;
    bool units = false;
    const QStringList arguments = app.arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == QStringLiteral("--dpi") && i + 1 < arguments.size())
            resolutions << arguments[++i].toInt();
        else if (arguments[i] == QStringLiteral("--units"))
            units = true;
        else
            files << arguments[i];
    }
    if (resolutions.isEmpty())
        resolutions = {96, 150};
    if (files.isEmpty()) {
        const QDir corpus(corpusFile("ofd"));
        for (const QString &name : corpus.entryList({"*.ofd"}, QDir::Files, QDir::Name))
            files << corpus.filePath(name);
    }
    for (const QString &file : files) {
        ofd::OFDFileHandler handler;
        if (!handler.openFile(file.toStdString()) || !handler.currentDocument()) {
            std::printf("%s cannot be opened\n", qPrintable(QFileInfo(file).fileName()));
            continue;
        }
        const auto &pages = handler.currentDocument()->getPages();
        for (std::size_t index = 0; index < pages.size(); ++index) {
            for (int dpi : resolutions) {
                ofd::RenderControl control;
                const double start = processSeconds();
                const QImage image = pages[index]->renderControlled(
                    bench::pixelsAt(QSizeF(pages[index]->getPageSize()), dpi), RenderOptions(), control);
                const double milliseconds = (processSeconds() - start) * 1000;
                const QSize size = bench::pixelsAt(QSizeF(pages[index]->getPageSize()), dpi);
                std::printf("%s %zu %d %s%s %.0f%s\n", qPrintable(QFileInfo(file).fileName()), index + 1, dpi,
                            digestOf(image).constData(), control.isIncomplete() ? " incomplete" : "", milliseconds,
                            units ? unitsOf(*pages[index], size).c_str() : "");
                std::fflush(stdout);
            }
        }
    }
    nanolog::flush();
    return 0;
}
