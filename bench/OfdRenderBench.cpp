// Rendering throughput and peak memory of the OFD engine's page renderer.
//
//   build/test/bin/ofd_render_bench [file.ofd ...]
//   build/test/bin/ofd_render_bench --write-picture-pages FILE [PNG|JPEG]
//   build/test/bin/ofd_render_bench --first-render FILE [IMAGE]
//
// Opens each file (default: the corpus's eleven_pages_font.ofd and embedded_fonts_annots.ofd, and a 36-page
// document of full-page PNG pictures made in a temporary folder, bench/PicturePages.h) and renders
// every page, the way the program draws pages (transparent ARGB32 of the page's size at the resolution),
// at 96 and at 150 dpi, several rounds each, and prints pages per second and the peak resident memory of
// each run (the peak is reset before each run where the kernel allows it). The first round of a file
// also loads its fonts; it is timed with the others. A document of picture pages must not render fewer pages
// per second at 96 dpi than at 150 dpi: at 96 its pictures are reduced, which must cost less than drawing
// them larger. --write-picture-pages only writes that document (to time earlier builds on the same file).
// --first-render times the open and the first render of the file's first page at 96 dpi, as a tab shows it
// (seal stamps read and drawn included), and says whether that render was cut at its work budget; the page
// drawn goes to IMAGE when given.
#include <cstdio>
#include <ctime>
#include <cstring>
#include <fstream>
#include <string>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include "Document/Document.h"
#include "Document/Page.h"
#include "Engine/OFDFileHandler.h"
#include "Font/FontsManager.h"
#include "PicturePages.h"
#include "BenchSupport.h"
#include "Render/Render.h"
#include "RenderControl.h"

using bench::peakResidentKiB;
using bench::pixelsAt;
using bench::resetPeak;

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ofd::FontsManager::getInstance()->loadSysFontFiles();

    QStringList files = app.arguments().mid(1);
    if (files.size() >= 2 && files[0] == QStringLiteral("--write-picture-pages")) {
        const QByteArray format = files.size() > 2 ? files[2].toLatin1() : QByteArray("PNG");
        return bench::writePicturePagesOfd(files[1], 36, format.constData()) ? 0 : 1;
    }
    if ((files.size() == 2 || files.size() == 3) && files[0] == QStringLiteral("--first-render")) {
        QElapsedTimer timer;
        timer.start();
        const std::clock_t processor = std::clock();
        ofd::OFDFileHandler handler;
        if (!handler.openFile(files[1].toStdString()) || !handler.currentDocument() ||
            handler.currentDocument()->getPages().empty()) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(files[1]));
            return 1;
        }
        const double opened = timer.nsecsElapsed() / 1e6;
        const auto &page = handler.currentDocument()->getPages().front();
        ofd::RenderControl control;
        const QImage image = page->renderControlled(pixelsAt(QSizeF(page->getPageSize()), 96), RenderOptions(), control);
        const bool drawn = !image.isNull();
        std::printf("%s: open %.0f ms, first page %.0f ms more (%.2f s of processor time in all)%s%s\n",
                    qPrintable(QFileInfo(files[1]).fileName()), opened, timer.nsecsElapsed() / 1e6 - opened,
                    double(std::clock() - processor) / CLOCKS_PER_SEC, drawn ? "" : ", not drawn",
                    control.isIncomplete() ? ", marked incomplete" : "");
        if (files.size() == 3 && !image.save(files[2])) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(files[2]));
            return 1;
        }
        return 0;
    }
    QTemporaryDir folder;
    if (files.isEmpty()) {
        files = {corpusFile("ofd/eleven_pages_font.ofd"), corpusFile("ofd/embedded_fonts_annots.ofd")};
        const QString pictures = folder.filePath(QStringLiteral("png_pages.ofd"));
        if (bench::writePicturePagesOfd(pictures))
            files << pictures;
    }
    const int rounds = 5;

    for (const QString &file : files) {
        ofd::OFDFileHandler handler;
        if (!handler.openFile(file.toStdString()) || !handler.currentDocument()) {
            std::fprintf(stderr, "cannot open %s\n", qPrintable(file));
            return 1;
        }
        const auto &pages = handler.currentDocument()->getPages();
        for (int dpi : {96, 150}) {
            resetPeak();
            QElapsedTimer timer;
            timer.start();
            int rendered = 0, cut = 0;
            for (int round = 0; round < rounds; ++round) {
                for (const auto &page : pages) {
                    const QSize size = pixelsAt(QSizeF(page->getPageSize()), dpi);
                    ofd::RenderControl control;
                    rendered += !page->renderControlled(size, RenderOptions(), control).isNull();
                    cut += control.isIncomplete();
                }
            }
            const double seconds = timer.nsecsElapsed() / 1e9;
            const std::string cutNote = cut ? ", " + std::to_string(cut) + " renders cut at the work budget" : "";
            std::printf("%-28s %3d dpi: %3zu pages x %d rounds, %7.1f pages/s, peak %6.1f MiB%s\n",
                        qPrintable(QFileInfo(file).fileName()), dpi, pages.size(), rounds, rendered / seconds,
                        peakResidentKiB() / 1024.0, cutNote.c_str());
        }
    }
    return 0;
}
