// Opening speed and memory of the OFD engine on long documents, and the time to a first page.
//
//   build/test/bin/ofd_open_bench [pages]
//   build/test/bin/ofd_open_bench --write-shared-packages FOLDER
//   build/test/bin/ofd_open_bench --write-long PAGES FILE
//   build/test/bin/ofd_open_bench --text FILE
//   build/test/bin/ofd_open_bench --first-page FILE
//   build/test/bin/ofd_open_bench --abort-after MS FILE
//   build/test/bin/ofd_open_bench --page-sizes FILE [ABORT_MS]
//
// Makes a long package the way a producer writes one: the pages of the corpus's eleven_pages_font.ofd
// repeated until there are `pages` of them (default 1000), each page its own content part, every page using
// the one embedded font resource of the document. Then, each in a fresh handler, it opens packages of a
// quarter, half and all of those pages, then reads the text of every page as a search reads it (the
// document's text pages and their runs), and prints the open's time and peak resident memory, the time until
// every page's text is read, the time per page (which stays flat when the cost grows linearly with pages) and
// the peak of the whole run. The engine reads pages when first needed: the open itself reads the first page.
// `--write-long PAGES FILE` only writes such a package (the 9,888 pages of a long book, say), and `--text FILE`
// times one file so, to time builds on the same file.
// Then it opens all the pages once more written as other producers write lines: one text code a line without
// DeltaX or glyph transforms, so that the characters are placed by their glyphs' advances. Then two packages
// whose pages name shared parts: 1012 pages over the source's 11 content parts (92 pages each), and 50 pages
// naming one 4 MB content part (a package of some 17 KB; goal: 1 s of processor time and 256 MB).
// `ofd_open_bench --write-shared-packages FOLDER` only writes those two, so that other builds can time them
// with `--first-page`, which also times reading the outline tree after the first open (as the bookmark panel
// asks for it), and how soon an abort of the asking operation ends that read.
// Last it opens every corpus OFD, each in a process of its own, and renders its first page at 96 dpi, timing
// open plus render (the process's first time and the median of five more).
// `--abort-after MS FILE` opens the file and draws each page at 96 dpi (each read and drawn anew), aborting each
// draw MS milliseconds after it starts, and prints how long after its abort each draw ended (goal: 100 ms).
// `--page-sizes FILE [ABORT_MS]` opens the file and asks every page's size, as the page-size reader does after
// an open, and prints their time; with ABORT_MS, their operation is aborted so long after they start, and it
// prints how long after the abort the sizes ended (goal: 100 ms).
//
// Goals: open plus text of 1000 pages under 0.3 s and under 150 MB peak; a first page under 100 ms. A Java
// OFD library was measured at 0.25-0.6 s for the same work on a 1012-page package. The figures go to the
// standard error stream; the engine's own line for every part it parses stays on the standard output.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <ctime>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "BenchSupport.h"
#include "Document/Document.h"
#include "Document/Page.h"
#include "Engine/EngineStart.h"
#include "Engine/OFDFileHandler.h"
#include "Render/Render.h"
#include "RenderControl.h"
#include "RenderOptions.h"
#include "Text/TextPage.h"
#include "libzippp/LIBZipArchive.h"

namespace {

using bench::peakResidentKiB;
using bench::pixelsAt;
using bench::resetPeak;

// Processor time of the process in seconds: beside the wall time, it shows the cost on a busy machine.
double processorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

std::string readEntry(libzippp::LIBZipArchive &zip, const std::string &name)
{
    const libzippp::ZipEntry entry = zip.getEntry(name);
    return entry.isNull() ? std::string() : entry.readAsText();
}

// A page's content with its text codes' DeltaX and its glyph transforms left out.
std::string withoutDeltas(const std::string &content)
{
    static const QRegularExpression deltaX(QStringLiteral(" DeltaX=\"[^\"]*\""));
    static const QRegularExpression transform(QStringLiteral("<ofd:CGTransform.*?</ofd:CGTransform>"));
    return QString::fromStdString(content).remove(deltaX).remove(transform).toStdString();
}

// How the pages of a long package name their content parts.
enum class PageParts { OnePerPage, WithoutDeltas, SharedBySourcePage };

// Writes a package of `pageCount` pages made of the source document's pages in turn: each page its own part,
// the same without DeltaX and glyph transforms, or all pages showing one source page naming one part; false
// on failure.
bool writeLongPackage(const QString &source, const QString &target, int pageCount,
                      PageParts parts = PageParts::OnePerPage)
{
    libzippp::LIBZipArchive in;
    if (!in.open(source.toStdString(), "", libzippp::LIBZipArchive::None, libzippp::LIBZipArchive::ReadOnly))
        return false;
    const std::string document = readEntry(in, "Doc_1/Document.xml");
    // The source's pages in order: (ID, content part).
    QList<std::pair<QString, std::string>> pages;
    static const QRegularExpression pageElement(QStringLiteral("<ofd:Page ID=\"(\\d+)\" BaseLoc=\"([^\"]+)\"/>"));
    for (auto match = pageElement.globalMatch(QString::fromStdString(document)); match.hasNext();) {
        const auto found = match.next();
        pages.append({found.captured(1), readEntry(in, "Doc_1/" + found.captured(2).toStdString())});
    }
    if (pages.isEmpty())
        return false;

    QFile::remove(target);
    libzippp::LIBZipArchive out;
    if (!out.open(target.toStdString(), "", libzippp::LIBZipArchive::None, libzippp::LIBZipArchive::New))
        return false;
    // The package keeps the blocks until it is written: they live in this list until then.
    std::vector<std::string> blocks;
    blocks.reserve(static_cast<size_t>(pageCount) + 8);
    auto add = [&](const std::string &name, std::string bytes) {
        blocks.push_back(std::move(bytes));
        return out.addData(name, blocks.back().data(), blocks.back().size());
    };
    bool ok = true;
    for (const libzippp::ZipEntry &entry : in.getEntries()) {
        const std::string &name = entry.getName();
        if (name.find("/Pages/") == std::string::npos && name != "Doc_1/Document.xml")
            ok = ok && add(name, entry.readAsText());
    }
    QString pageList;
    const bool shared = parts == PageParts::SharedBySourcePage;
    for (int i = 0; i < pageCount; ++i) {
        const auto &page = pages[i % pages.size()];
        const QString loc = QStringLiteral("Pages/Page_%1/Content.xml").arg(shared ? i % pages.size() : i);
        pageList += QStringLiteral("<ofd:Page ID=\"%1\" BaseLoc=\"%2\"/>").arg(10000 + i).arg(loc);
        if (shared && i >= pages.size())
            continue;
        ok = ok && add("Doc_1/" + loc.toStdString(),
                       parts == PageParts::WithoutDeltas ? withoutDeltas(page.second) : page.second);
    }
    QString longDocument = QString::fromStdString(document);
    longDocument.replace(QRegularExpression(QStringLiteral("<ofd:Pages>.*</ofd:Pages>")),
                         QStringLiteral("<ofd:Pages>") + pageList + QStringLiteral("</ofd:Pages>"));
    ok = ok && add("Doc_1/Document.xml", longDocument.toStdString());
    return out.close() == 0 && ok;
}

// What opening a package and reading every page's text measured.
struct OpenFigures {
    size_t pages = 0;
    size_t pagesWithText = 0;  // a page whose text could not be read, or that has none, is not counted
    int characters = 0;
    double openSeconds = 0;       // the open alone
    double openProcessor = 0;
    double openPeakMiB = 0;
    double textSeconds = 0;       // from the open's end until every page's text is read
};

// Opens the package, then reads the text of every page through the document's interface, as a search reads it
// (the text pages and their runs, a few pages at a time); false when it does not open.
bool openWithText(const QString &file, OpenFigures &figures)
{
    QElapsedTimer timer;
    timer.start();
    const double processorStart = processorSeconds();
    ofd::OFDFileHandler handler;
    if (!handler.openFile(file.toStdString()) || !handler.currentDocument())
        return false;
    figures.openSeconds = timer.nsecsElapsed() / 1e9;
    figures.openProcessor = processorSeconds() - processorStart;
    figures.openPeakMiB = peakResidentKiB() / 1024.0;
    ofd::IDocument *document = handler.currentDocument();
    figures.pages = size_t(document->getPageCount());
    figures.characters = 0;
    figures.pagesWithText = 0;
    constexpr int kPagesAtATime = 5;
    for (int first = 0; first < int(figures.pages); first += kPagesAtATime) {
        const std::vector<std::shared_ptr<ofd::ITextContainer>> texts = document->getTextPages(first, kPagesAtATime);
        figures.pagesWithText += texts.size();
        for (const std::shared_ptr<ofd::ITextContainer> &text : texts)
            for (const ofd::TextElement &run : text->getTextElements())
                figures.characters += int(QString::fromStdString(run.text).size());
    }
    figures.textSeconds = timer.nsecsElapsed() / 1e9 - figures.openSeconds;
    return true;
}

constexpr char kFirstPageOption[] = "--first-page";

// The nodes of an outline tree below node.
size_t countNodes(const ofd::BookmarkNode *node)
{
    size_t count = 0;
    for (const ofd::BookmarkNode *child : node->children)
        count += 1 + countNodes(child);
    return count;
}

// The outline tree as the bookmark panel asks for it after the open: milliseconds and its entries.
struct OutlineFigures {
    double ms = 0;
    size_t entries = 0;
};

// Opens the package and renders its first page at 96 dpi; milliseconds for the open and for the page, or
// false when it does not open or has no page. With outline, then reads the outline tree too.
bool openFirstPage(const QString &file, double &openMs, double &pageMs, bool &drawn, OutlineFigures *outline = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    ofd::OFDFileHandler handler;
    if (!handler.openFile(file.toStdString()) || !handler.currentDocument() ||
        handler.currentDocument()->getPages().empty())
        return false;
    openMs = timer.nsecsElapsed() / 1e6;
    ofd::Page *first = handler.currentDocument()->getPages().front().get();
    const QImage image = ofd::Render::renderPageImage(first, pixelsAt(first->getPageSize(), 96), RenderOptions());
    pageMs = timer.nsecsElapsed() / 1e6 - openMs;
    drawn = !image.isNull();
    if (outline != nullptr) {
        timer.restart();
        const ofd::BookmarkNode *root = handler.currentDocument()->getBookmarkNode();
        outline->entries = root != nullptr ? countNodes(root) : 0;
        outline->ms = timer.nsecsElapsed() / 1e6;
    }
    return true;
}

// Milliseconds from an abort of the asking operation, `afterMs` into the outline tree's read, until the read
// ends; negative when the read ended before the abort.
double outlineAbortMs(const QString &file, int afterMs)
{
    ofd::OFDFileHandler handler;
    if (!handler.openFile(file.toStdString()) || !handler.currentDocument())
        return -1;
    ofd::RenderControl control;
    handler.setOperationControl(&control);
    std::atomic<bool> ended{false};
    QElapsedTimer sinceAbort;
    std::thread reader([&] {
        handler.currentDocument()->getBookmarkNode();
        ended = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(afterMs));
    const bool endedFirst = ended;
    sinceAbort.start();
    control.abort();
    reader.join();
    handler.setOperationControl(nullptr);
    return endedFirst ? -1 : sinceAbort.nsecsElapsed() / 1e6;
}

// One document's line: the first open and render of the process, then the median of five more.
int reportFirstPage(const QString &file)
{
    double openMs = 0, pageMs = 0;
    bool drawn = false;
    OutlineFigures outline;
    const QString name = QFileInfo(file).fileName();
    if (!openFirstPage(file, openMs, pageMs, drawn, &outline)) {
        std::fprintf(stderr, "  %-32s does not open or has no page\n", qPrintable(name));
        return 0;
    }
    std::vector<double> again;
    for (int run = 0; run < 5; ++run) {
        double o = 0, p = 0;
        bool d = false;
        openFirstPage(file, o, p, d);
        again.push_back(o + p);
    }
    const double together = openMs + pageMs;
    std::fprintf(stderr, "  %-32s open %6.1f ms, first page %6.1f ms, together %6.1f ms %s; again %6.1f ms%s\n",
                 qPrintable(name), openMs, pageMs, together, together <= 100 ? "ok  " : "SLOW", bench::median(again),
                 drawn ? "" : " (no image)");
    if (outline.entries > 0) {
        std::fprintf(stderr, "  %-32s outline of %zu entries read after the open in %.1f ms\n", qPrintable(name),
                     outline.entries, outline.ms);
        const int afterMs = 20;
        if (const double abortMs = outlineAbortMs(file, afterMs); abortMs >= 0)
            std::fprintf(stderr, "  %-32s an abort %d ms into the outline's read ends it in %.1f ms\n",
                         qPrintable(name), afterMs, abortMs);
    }
    return 0;
}

constexpr char kAbortOption[] = "--abort-after";

// Aborts a control `ms` after it is made (never for `ms` <= 0) unless finish() comes first, which says how
// many milliseconds after the abort it came (0 when it came first).
class AbortAfter {
public:
    AbortAfter(ofd::RenderControl &control, int ms)
        : aborter([this, &control, ms] {
              const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
              while (ms > 0 && !done.load() && std::chrono::steady_clock::now() < until)
                  std::this_thread::sleep_for(std::chrono::milliseconds(1));
              if (ms <= 0 || done.load())
                  return;
              sinceAbort.start();
              aborted = true;
              control.abort();
          })
    {
    }
    ~AbortAfter() { finish(); }
    double finish()
    {
        done = true;
        if (aborter.joinable())
            aborter.join();
        return aborted ? sinceAbort.nsecsElapsed() / 1e6 : 0;
    }

private:
    std::atomic<bool> done{false};
    bool aborted = false;
    QElapsedTimer sinceAbort;
    std::thread aborter;  // last: it starts once the rest is made
};

// Every page drawn and aborted after `ms`: the longest time from an abort to the end of its draw.
int reportAborts(const QString &file, int ms)
{
    ofd::OFDFileHandler handler;
    if (!handler.openFile(file.toStdString()) || !handler.currentDocument()) {
        std::fprintf(stderr, "  %s does not open\n", qPrintable(file));
        return 1;
    }
    const auto &pages = handler.currentDocument()->getPages();
    double latest = 0;
    for (size_t index = 0; index < pages.size() && index < 20; ++index) {
        ofd::RenderControl control;
        AbortAfter abort(control, ms);
        pages[index]->renderControlled(pixelsAt(QSizeF(210, 297), 96), RenderOptions(), control);
        const double late = abort.finish();
        latest = std::max(latest, late);
        std::fprintf(stderr, "  page %zu: draw ended %.1f ms after its abort%s\n", index + 1, late,
                     late > 0 ? "" : " (ended before it)");
    }
    std::fprintf(stderr, "  %s: latest %.1f ms after an abort (goal: 100 ms)\n", qPrintable(QFileInfo(file).fileName()),
                 latest);
    return 0;
}

constexpr char kPageSizesOption[] = "--page-sizes";

// Every page's size, as the page-size reader asks for them after the open: the time and the processor time of
// the sizes, and how many pages have a size. With `abortMs` > 0 the sizes' operation is aborted that long
// after they start, and the line says how long after its abort the size being read was answered.
int reportPageSizes(const QString &file, int abortMs)
{
    ofd::OFDFileHandler handler;
    if (!handler.openFile(file.toStdString()) || !handler.currentDocument()) {
        std::fprintf(stderr, "  %s does not open\n", qPrintable(file));
        return 1;
    }
    ofd::RenderControl control;
    handler.setOperationControl(&control);
    const auto &pages = handler.currentDocument()->getPages();
    AbortAfter abort(control, abortMs);
    QElapsedTimer timer;
    timer.start();
    const double processorStart = processorSeconds();
    size_t sized = 0;
    // The reader stops between pages once it is stopped, as when its document's tab closes.
    for (size_t index = 0; index < pages.size() && !control.isAborted(); ++index)
        sized += pages[index]->getPageSize().isEmpty() ? 0 : 1;
    const double processor = processorSeconds() - processorStart;
    const double ms = timer.nsecsElapsed() / 1e6;
    const double late = abort.finish();
    handler.setOperationControl(nullptr);
    std::fprintf(stderr, "  %s: %zu pages, %zu sized in %.1f ms (processor %.3f s)", qPrintable(QFileInfo(file).fileName()),
                 pages.size(), sized, ms, processor);
    if (control.isAborted())
        std::fprintf(stderr, ", ended %.1f ms after an abort at %d ms (goal: 100 ms)", late, abortMs);
    std::fprintf(stderr, "\n");
    return 0;
}

constexpr char kWriteSharedOption[] = "--write-shared-packages";
constexpr char kElevenSharedParts[] = "shared_1012_pages_11_parts.ofd";
constexpr char kOneLargePart[] = "shared_50_pages_one_4mb_part.ofd";

// A small package whose `pageCount` pages all name one content part of some 4 MB (path objects), as a crafted
// file does to make a reader parse that part once a page; false on failure.
bool writeOneLargePartPackage(const QString &target, int pageCount)
{
    QFile::remove(target);
    libzippp::LIBZipArchive out;
    if (!out.open(target.toStdString(), "", libzippp::LIBZipArchive::None, libzippp::LIBZipArchive::New))
        return false;
    const std::string ofd = R"(<?xml version="1.0" encoding="UTF-8"?><ofd:OFD xmlns:ofd="http://www.ofdspec.org/2016" )"
                            R"(Version="1.0" DocType="OFD"><ofd:DocBody><ofd:DocInfo><ofd:DocID>0</ofd:DocID>)"
                            R"(</ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>)";
    std::string document = R"(<?xml version="1.0" encoding="UTF-8"?><ofd:Document xmlns:ofd="http://www.ofdspec.org/2016">)"
                           R"(<ofd:CommonData><ofd:MaxUnitID>9</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>0 0 210 297)"
                           R"(</ofd:PhysicalBox></ofd:PageArea></ofd:CommonData><ofd:Pages>)";
    for (int i = 0; i < pageCount; ++i)
        document += "<ofd:Page ID=\"" + std::to_string(i + 1) + "\" BaseLoc=\"Pages/Page_0/Content.xml\"/>";
    document += "</ofd:Pages></ofd:Document>";
    const std::string path = R"(<ofd:PathObject ID="5" Boundary="10 10 1 1" Stroke="false">)"
                             R"(<ofd:AbbreviatedData>M 0 0 L 1 1</ofd:AbbreviatedData></ofd:PathObject>)";
    std::string content = R"(<?xml version="1.0" encoding="UTF-8"?><ofd:Page xmlns:ofd="http://www.ofdspec.org/2016">)"
                          R"(<ofd:Content><ofd:Layer ID="2">)";
    while (content.size() < (std::size_t(4) << 20))
        content += path;
    content += "</ofd:Layer></ofd:Content></ofd:Page>";
    const bool ok = out.addData("OFD.xml", ofd.data(), ofd.size()) &&
                    out.addData("Doc_0/Document.xml", document.data(), document.size()) &&
                    out.addData("Doc_0/Pages/Page_0/Content.xml", content.data(), content.size());
    return out.close() == 0 && ok;
}

// Writes both packages of pages naming shared parts into folder, so that other builds can time them.
bool writeSharedPackages(const QString &source, const QString &folder)
{
    const bool ok = writeLongPackage(source, QDir(folder).filePath(QString::fromLatin1(kElevenSharedParts)), 1012,
                                     PageParts::SharedBySourcePage) &&
                    writeOneLargePartPackage(QDir(folder).filePath(QString::fromLatin1(kOneLargePart)), 50);
    if (!ok)
        std::fprintf(stderr, "cannot write the packages of shared parts into %s\n", qPrintable(folder));
    return ok;
}

// Opens the package, reads the text of every page and prints its line; false when it does not open.
bool reportOpen(const QString &package, const char *goal = "")
{
    resetPeak();
    const double processorStart = processorSeconds();
    OpenFigures figures;
    if (!openWithText(package, figures)) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(package));
        return false;
    }
    const double processor = processorSeconds() - processorStart;
    const double seconds = figures.openSeconds + figures.textSeconds;
    std::fprintf(stderr,
                 "  %5zu pages, %5zu with text, %7d characters: open %6.3f s (processor %6.3f s, peak %6.1f MiB), "
                 "every page's text %6.3f s more; together %6.3f s (processor %6.3f s), %5.3f ms/page, "
                 "peak %6.1f MiB%s\n",
                 figures.pages, figures.pagesWithText, figures.characters, figures.openSeconds, figures.openProcessor,
                 figures.openPeakMiB, figures.textSeconds, seconds, processor,
                 seconds * 1000 / std::max<size_t>(figures.pages, 1), peakResidentKiB() / 1024.0, goal);
    return true;
}

constexpr char kWriteLongOption[] = "--write-long";
constexpr char kTextOption[] = "--text";

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ofd::start::initOFD();  // as the program starts the engine
    if (argc > 2 && std::strcmp(argv[1], kFirstPageOption) == 0)
        return reportFirstPage(QString::fromLocal8Bit(argv[2]));
    if (argc > 3 && std::strcmp(argv[1], kAbortOption) == 0)
        return reportAborts(QString::fromLocal8Bit(argv[3]), std::atoi(argv[2]));
    if (argc > 2 && std::strcmp(argv[1], kPageSizesOption) == 0)
        return reportPageSizes(QString::fromLocal8Bit(argv[2]), argc > 3 ? std::atoi(argv[3]) : 0);
    if (argc > 2 && std::strcmp(argv[1], kTextOption) == 0)
        return reportOpen(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    const QString source = corpusFile("ofd/eleven_pages_font.ofd");
    if (argc > 2 && std::strcmp(argv[1], kWriteSharedOption) == 0)
        return writeSharedPackages(source, QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    if (argc > 3 && std::strcmp(argv[1], kWriteLongOption) == 0)
        return writeLongPackage(source, QString::fromLocal8Bit(argv[3]), std::max(1, std::atoi(argv[2]))) ? 0 : 1;
    const int fullCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 1000;

    QTemporaryDir folder;
    std::fprintf(stderr, "open, then the text of every page (pages of %s repeated, one shared font):\n",
                qPrintable(QFileInfo(source).fileName()));
    const int series[] = {fullCount / 4, fullCount / 2, fullCount};
    for (const int count : series) {
        const QString package = folder.filePath(QStringLiteral("long_%1.ofd").arg(count));
        if (count < 1 || !writeLongPackage(source, package, count) ||
            !reportOpen(package, count == fullCount ? "   (goal: 0.3 s, 150 MB for 1000 pages)" : ""))
            return 1;
    }
    std::fprintf(stderr, "the same pages written as lines without DeltaX (placed by advances):\n");
    const QString withoutDeltaX = folder.filePath(QStringLiteral("lines.ofd"));
    if (!writeLongPackage(source, withoutDeltaX, fullCount, PageParts::WithoutDeltas) || !reportOpen(withoutDeltaX))
        return 1;
    std::fprintf(stderr, "pages naming shared parts: 1012 pages over the 11 parts of the source's pages, 50 pages "
                         "naming one 4 MB part:\n");
    if (!writeSharedPackages(source, folder.path()) ||
        !reportOpen(folder.filePath(QString::fromLatin1(kElevenSharedParts))) ||
        !reportOpen(folder.filePath(QString::fromLatin1(kOneLargePart)), "   (goal: 1 s, 256 MB)"))
        return 1;

    // Each corpus document in a process of its own: its first page pays every first-use cost (fonts, image
    // decoders) as it does in the program.
    std::fprintf(stderr, "open and render the first page at 96 dpi, each document in a fresh process (goal: 100 ms):\n");
    QStringList documents = QDir(corpusFile(QStringLiteral("ofd"))).entryList({QStringLiteral("*.ofd")}, QDir::Files);
    documents.sort();
    for (const QString &name : documents) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.setStandardOutputFile(QProcess::nullDevice());
        child.start(QCoreApplication::applicationFilePath(),
                    {QString::fromLatin1(kFirstPageOption), corpusFile(QStringLiteral("ofd/") + name)});
        child.waitForFinished(60000);
    }
    return 0;
}

