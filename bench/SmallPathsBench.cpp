// Pages of many small paths and glyphs, each rendered at 96 dpi in a process of its own, with the processor time
// of the whole process (every thread, Qt's pool threads included) beside mutool's for the same page written as
// PDF (`mutool draw -r 96`):
//   - 40,000 and 150,000 stroked `M 0 0 L 9 9` paths, 9 mm each, on a 1 mm grid over an A4 page;
//   - 1,000 glyphs in one text object under one clip (no rectangle), beside the same page without the clip;
//   - 1,000 small pictures, each a PNG of its own (for the render meter's price of a picture).
// Runs alternate (ours, mutool, ours, ...); medians of the rounds.
//
//   build/test/bin/ofd_small_paths_bench [--rounds N]
//   build/test/bin/ofd_small_paths_bench --write FOLDER      writes the pages only, to time other builds on them
//                                                            (ofd_page_hashes --dpi 96 FILE.ofd)
//   build/test/bin/ofd_small_paths_bench --render FILE.ofd   renders page 1 at 96 dpi (what each run does)
//   build/test/bin/ofd_small_paths_bench --units FILE.ofd... the render meter's units of page 1 at 96 dpi beside
//                                                            the render's processor time
//   build/test/bin/ofd_small_paths_bench --abort-after MS[@DPI] FILE.ofd...
//                                                            page 1 at 96 dpi (or DPI) aborted MS milliseconds after its
//                                                            render starts: how long the render goes on after
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "Document/Document.h"
#include "Document/Page.h"
#include "Engine/OFDFileHandler.h"
#include "Font/FontsManager.h"
#include "Render/Render.h"
#include "Render/RenderMeter.h"
#include "RenderControl.h"
#include "RenderFixtures.h"

namespace {

const char *const kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The position of the i-th small path, in millimetres from the page's top left.
std::pair<double, double> gridPlace(int i)
{
    return {2 + i % 200, 2 + i / 200 % 280};
}

marvane::test::RenderPackage strokesOfd(int count)
{
    std::string objects;
    objects.reserve(std::size_t(count) * 130);
    for (int i = 0; i < count; ++i) {
        const auto [x, y] = gridPlace(i);
        objects += "<ofd:PathObject ID=\"" + std::to_string(10 + i) + "\" Boundary=\"" + std::to_string(x) + " " +
                   std::to_string(y) + " 9 9\"><ofd:AbbreviatedData>M 0 0 L 9 9</ofd:AbbreviatedData></ofd:PathObject>";
    }
    marvane::test::RenderPackage package;
    package.width = 210;
    package.height = 297;
    package.content = marvane::test::layer(objects);
    return package;
}

// The same strokes as a one-page PDF: millimetres with y downwards, lines 0.353 mm wide (the OFD default).
std::string strokesPdf(int count)
{
    std::ostringstream content;
    content << "2.834646 0 0 -2.834646 0 841.89 cm 0.353 w\n";
    for (int i = 0; i < count; ++i) {
        const auto [x, y] = gridPlace(i);
        content << x << ' ' << y << " m " << x + 9 << ' ' << y + 9 << " l S\n";
    }
    return bench::onePagePdf(content.str());
}

// 1,000 glyphs of an embedded font in one text object (25 lines of 40), with or without a four-sided clip that
// is no rectangle.
marvane::test::RenderPackage glyphsOfd(bool clipped)
{
    std::string codes;
    for (int line = 0; line < 25; ++line) {
        std::string text, deltas;
        for (int i = 0; i < 40; ++i) {
            text += char('A' + (line + i) % 26);
            if (i > 0)
                deltas += i > 1 ? " 4.5" : "4.5";
        }
        codes += "<ofd:TextCode X=\"10\" Y=\"" + std::to_string(20 + line * 10) + "\" DeltaX=\"" + deltas + "\">" +
                 text + "</ofd:TextCode>";
    }
    const std::string clip =
        clipped ? "<ofd:Clips><ofd:Clip><ofd:Area><ofd:Path Boundary=\"0 0 210 297\"><ofd:AbbreviatedData>"
                  "M 5 12 L 200 8 L 204 285 L 7 280 C</ofd:AbbreviatedData></ofd:Path></ofd:Area></ofd:Clip></ofd:Clips>"
                : "";
    QFile font(kFont);
    font.open(QIODevice::ReadOnly);
    const QByteArray fontBytes = font.readAll();
    marvane::test::RenderPackage package;
    package.width = 210;
    package.height = 297;
    package.resources = "<ofd:Fonts><ofd:Font ID=\"3\" FontName=\"Embedded Sans\" FamilyName=\"Embedded Sans\">"
                        "<ofd:FontFile>sans.ttf</ofd:FontFile></ofd:Font></ofd:Fonts>";
    package.files["Doc_0/Res/sans.ttf"] = fontBytes.toStdString();
    package.content = marvane::test::layer("<ofd:TextObject ID=\"5\" Boundary=\"0 0 210 297\" Font=\"3\" Size=\"4\">" +
                                           clip + codes + "</ofd:TextObject>");
    return package;
}

// 1,000 pictures of 32 x 32 pixels, each a PNG of its own, each shown once at 4 mm on a grid.
marvane::test::RenderPackage picturesOfd(int count)
{
    marvane::test::RenderPackage package;
    package.width = 210;
    package.height = 297;
    std::string media = "<ofd:MultiMedias>", objects;
    for (int i = 0; i < count; ++i) {
        QImage picture(32, 32, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv(i * 7 % 360, 200, 100 + i % 150));
        for (int y = 0; y < 32; y += 4)
            for (int x = (y / 4 + i) % 8; x < 32; x += 8)
                picture.setPixel(x, y, qRgb(0, 0, 0));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
        const std::string id = std::to_string(2000 + i), name = "Res/p" + std::to_string(i) + ".png";
        media += "<ofd:MultiMedia ID=\"" + id + "\" Type=\"Image\" Format=\"PNG\"><ofd:MediaFile>" + name +
                 "</ofd:MediaFile></ofd:MultiMedia>";
        package.files[name] = png.toStdString();
        const auto [x, y] = gridPlace(i * 5);
        objects += "<ofd:ImageObject ID=\"" + std::to_string(10 + i) + "\" ResourceID=\"" + id + "\" Boundary=\"" +
                   std::to_string(x) + " " + std::to_string(y) + " 4 4\" CTM=\"4 0 0 4 0 0\"/>";
    }
    package.resources = media + "</ofd:MultiMedias>";
    package.content = marvane::test::layer(objects);
    return package;
}

struct Page {
    std::string name;
    std::string ofd;
    std::string pdf;  // empty: no PDF beside it
};

std::vector<Page> pages()
{
    return {
        {"strokes_40000", marvane::test::packageBytes(strokesOfd(40000)), strokesPdf(40000)},
        {"strokes_150000", marvane::test::packageBytes(strokesOfd(150000)), strokesPdf(150000)},
        {"glyphs_1000_clipped", marvane::test::packageBytes(glyphsOfd(true)), ""},
        {"glyphs_1000", marvane::test::packageBytes(glyphsOfd(false)), ""},
        {"pictures_1000", marvane::test::packageBytes(picturesOfd(1000)), ""},
    };
}

void writeFile(const std::string &path, const std::string &bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// A run of the command as a process of its own: processor seconds (user and system), -1 when it failed, and
// whether it says (exit status kCut) that it drew its page only in part.
constexpr int kCut = 3;
struct Run {
    double seconds = -1;
    bool cut = false;
};

Run runOf(const std::vector<std::string> &command)
{
    const pid_t child = fork();
    if (child == 0) {
        std::vector<char *> argv;
        for (const std::string &word : command)
            argv.push_back(const_cast<char *>(word.c_str()));
        argv.push_back(nullptr);
        const int devnull = ::open("/dev/null", O_WRONLY);
        dup2(devnull, 1);
        dup2(devnull, 2);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (child < 0 || wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) ||
        (WEXITSTATUS(status) != 0 && WEXITSTATUS(status) != kCut))
        return Run();
    return Run{double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
                   double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6,
               WEXITSTATUS(status) == kCut};
}

// Page 1 of the file as `handler` opens it, with the system's fonts at hand; null when it does not open.
ofd::Page *firstPage(ofd::OFDFileHandler &handler, const QString &file)
{
    ofd::FontsManager::getInstance()->loadSysFontFiles();
    if (!handler.openFile(file.toStdString()) || !handler.currentDocument() ||
        handler.currentDocument()->getPages().empty())
        return nullptr;
    return handler.currentDocument()->getPages().front().get();
}

// Page 1 at 96 dpi rendered with a meter of its own, and the meter's units beside the processor time of the
// render (every thread): how far "a unit is about a microsecond" holds on that page.
int unitsOfFirstPage(const QString &file)
{
    ofd::OFDFileHandler handler;
    ofd::Page *page = firstPage(handler, file);
    if (!page)
        return 1;
    const QSize size = bench::pixelsAt(QSizeF(page->getPageSize()), 96);
    for (int round = 0; round < 3; ++round) {
        ofd::RenderControl control;
        ofd::RenderMeter meter(control, ofd::RenderMeter::budgetFor(double(size.width()) * size.height()));
        timespec before{}, after{};
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &before);
        ofd::Render::renderPageImage(page, size, RenderOptions(), meter);
        clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &after);
        const double micro = double(after.tv_sec - before.tv_sec) * 1e6 + double(after.tv_nsec - before.tv_nsec) / 1e3;
        std::printf("%s units %lld of %lld, %.0f us, %.2f us per unit%s\n", qPrintable(QFileInfo(file).fileName()),
                    static_cast<long long>(meter.spent()),
                    static_cast<long long>(ofd::RenderMeter::budgetFor(double(size.width()) * size.height())), micro,
                    micro / double(std::max<long long>(1, meter.spent())), control.isIncomplete() ? " (incomplete)" : "");
    }
    return 0;
}

// Page 1 at 96 dpi, its render aborted from another thread `milliseconds` after it starts: the wall time from
// the abort to the render's return (what a person closing the page waits for).
int abortDelayOfFirstPage(const QString &file, int milliseconds, int dpi)
{
    ofd::OFDFileHandler handler;
    ofd::Page *page = firstPage(handler, file);
    if (!page)
        return 1;
    const QSize size = bench::pixelsAt(QSizeF(page->getPageSize()), dpi);
    ofd::RenderControl control;
    std::atomic<qint64> abortedAt{0};
    QElapsedTimer clock;
    clock.start();
    std::thread aborter([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
        abortedAt = clock.nsecsElapsed();
        control.abort();
    });
    const QImage image = page->renderControlled(size, RenderOptions(), control);
    const qint64 ended = clock.nsecsElapsed();
    aborter.join();
    const double late = double(ended - abortedAt.load()) / 1e6;
    std::printf("%s: render ended %.1f ms after the abort at %d ms (%s)\n", qPrintable(QFileInfo(file).fileName()),
                late < 0 ? 0.0 : late, milliseconds,
                late < 0 ? "whole before it" : image.isNull() ? "no image" : "an image");
    return 0;
}

int renderFirstPage(const QString &file)
{
    ofd::OFDFileHandler handler;
    ofd::Page *page = firstPage(handler, file);
    if (!page)
        return 1;
    ofd::RenderControl control;
    const QImage image = page->renderControlled(bench::pixelsAt(QSizeF(page->getPageSize()), 96), RenderOptions(),
                                                control);
    return image.isNull() ? 1 : control.isIncomplete() ? kCut : 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(bench::quietDebug);
    const QStringList arguments = app.arguments().mid(1);
    int rounds = 5;
    for (int i = 0; i < arguments.size(); ++i) {
        if (arguments[i] == "--render" && i + 1 < arguments.size())
            return renderFirstPage(arguments[i + 1]);
        if (arguments[i] == "--abort-after" && i + 1 < arguments.size()) {
            int failed = 0;
            const QStringList when = arguments[i + 1].split('@');
            const int dpi = when.size() > 1 ? when[1].toInt() : 96;
            for (int j = i + 2; j < arguments.size(); ++j)
                failed |= abortDelayOfFirstPage(arguments[j], when[0].toInt(), dpi > 0 ? dpi : 96);
            return failed;
        }
        if (arguments[i] == "--units") {
            int failed = 0;
            for (int j = i + 1; j < arguments.size(); ++j)
                failed |= unitsOfFirstPage(arguments[j]);
            return failed;
        }
        if (arguments[i] == "--write" && i + 1 < arguments.size()) {
            const std::string folder = arguments[i + 1].toStdString();
            QDir().mkpath(arguments[i + 1]);
            for (const Page &page : pages()) {
                writeFile(folder + "/" + page.name + ".ofd", page.ofd);
                if (!page.pdf.empty())
                    writeFile(folder + "/" + page.name + ".pdf", page.pdf);
            }
            return 0;
        }
        if (arguments[i] == "--rounds" && i + 1 < arguments.size())
            rounds = std::max(1, arguments[++i].toInt());
    }

    QTemporaryDir folder;
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    const bool mutool = !QStandardPaths::findExecutable("mutool").isEmpty();
    std::printf("%-22s %12s %12s %8s   (processor seconds of the whole process, median of %d, 96 dpi)\n", "page",
                "ours", "mutool", "ratio", rounds);
    double clipped = -1;
    for (const Page &page : pages()) {
        const std::string ofd = folder.filePath(QString::fromStdString(page.name + ".ofd")).toStdString();
        const std::string pdf = folder.filePath(QString::fromStdString(page.name + ".pdf")).toStdString();
        writeFile(ofd, page.ofd);
        if (!page.pdf.empty())
            writeFile(pdf, page.pdf);
        std::vector<double> ours, theirs;
        bool cut = false;
        for (int round = 0; round < rounds; ++round) {
            const Run run = runOf({self, "--render", ofd});
            ours.push_back(run.seconds);
            cut |= run.cut;
            if (!page.pdf.empty() && mutool)
                theirs.push_back(runOf({"mutool", "draw", "-q", "-r", "96", "-o", "/dev/null", pdf}).seconds);
        }
        const double a = bench::median(ours), b = bench::median(theirs);
        // A page drawn only in part is not compared with a whole one.
        const char *mark = cut ? "   (cut at the work budget: drawn in part)" : "";
        if (b > 0)
            std::printf("%-22s %12.3f %12.3f %8.2f%s\n", page.name.c_str(), a, b, a / b, mark);
        else
            std::printf("%-22s %12.3f %12s %8s%s\n", page.name.c_str(), a, "-", "-", mark);
        if (page.name == "glyphs_1000_clipped")
            clipped = a;
        else if (page.name == "glyphs_1000" && clipped > 0 && a > 0)
            std::printf("%-22s %12.2f   (clipped over unclipped; goal: at most 1.2)\n", "clip ratio", clipped / a);
        std::fflush(stdout);
    }
    return 0;
}
