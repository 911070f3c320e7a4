// The PDF engine's text of every page beside `mutool draw -F txt`.
//
//   build/test/bin/torvic_text_bench [rounds] [file.pdf ...]
//
// For each file: open it through the engine's document and read the text of every page, timed from the open
// to the last page, in this process and as a process of its own (this program started again to read the one
// file, as mutool is); beside them the time of `mutool draw -q -F txt -o /dev/null` on the same file. The text
// is read two ways: "runs", the text runs of the pages in blocks of five, as the program's search reads them,
// and "chars", each page's characters counted and its whole text read from them (countChars and
// getStringAtPos), as a text selection over the page reads it. They take turns `rounds` times (default 5) and
// the medians are printed with two ratios to mutool's time: the engine's work in this process (what a user
// of the running program waits for; goal: at most 1.0), and our process, whose start (loading the program's
// libraries) is counted as mutool's is. The processes' processor time (user and system, from the rusage of
// finished children) is printed too, with its ratio: on a loaded machine it varies far less than the clock
// time. Without files it writes three documents with Qt's PDF writer: 117
// pages of headed paragraphs, 120 pages of plain text and 3 pages set in three columns. Figures go to
// standard output.
#include <algorithm>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include <sys/resource.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocument>

#include "BenchSupport.h"
#include "Document.h"
#include "ITextContainer.h"
#include "qpdfium.h"

namespace {

// Words in a fixed pseudo-random order, the same on every run.
class Words {
public:
    QString next(int count)
    {
        static const char *const vocabulary[] = {
            "topology", "space",  "continuous", "map",   "open",     "set",    "compact", "metric", "the",
            "of",       "and",    "a",          "is",    "every",    "which",  "group",   "proof",  "theorem",
            "Hausdorff", "cover", "function",   "point", "boundary", "closed", "limit",   "sequence"};
        QString text;
        for (int i = 0; i < count; ++i) {
            if (i > 0)
                text += QLatin1Char(' ');
            text += QLatin1String(vocabulary[m_random() % (sizeof vocabulary / sizeof *vocabulary)]);
        }
        return text;
    }

private:
    std::mt19937 m_random{20260};
};

bool writeDocument(const QString &path, const QString &html)
{
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    QTextDocument document;
    document.setHtml(html);
    document.print(&writer);
    return QFileInfo(path).size() > 0;
}

// About `pages` pages of headed paragraphs (a thesis), or of plain paragraphs.
QString writeProse(const QString &path, int pages, bool headed)
{
    Words words;
    QString html;
    for (int page = 0; page < pages; ++page) {
        if (headed)
            html += QStringLiteral("<h2>%1 %2</h2>").arg(page + 1).arg(words.next(4));
        for (int paragraph = 0; paragraph < (headed ? 9 : 9); ++paragraph)
            html += QStringLiteral("<p>%1.</p>").arg(words.next(headed ? 85 : 90));
    }
    return writeDocument(path, html) ? path : QString();
}

// Three pages, each with three columns of text.
QString writeColumns(const QString &path)
{
    Words words;
    QPdfWriter writer(path);
    writer.setPageSize(QPageSize(QPageSize::A4));
    writer.setResolution(300);
    QPainter painter(&writer);
    QFont font("DejaVu Serif");
    font.setPointSizeF(9);
    painter.setFont(font);
    const QRect area = painter.viewport();
    const int gap = area.width() / 30;
    const int width = (area.width() - 2 * gap) / 3;
    for (int page = 0; page < 3; ++page) {
        if (page > 0)
            writer.newPage();
        for (int column = 0; column < 3; ++column) {
            const QRect box(area.left() + column * (width + gap), area.top(), width, area.height());
            painter.drawText(box, Qt::TextWordWrap, words.next(620));
        }
    }
    painter.end();
    return QFileInfo(path).size() > 0 ? path : QString();
}

// The two ways the program reads a page's text.
enum class Path { Runs, Chars };

const char *pathName(Path path)
{
    return path == Path::Runs ? "runs" : "chars";
}

// The runs of every page in blocks of five, as the search reads them; the number of runs.
size_t readRuns(const ofd::pdf::Document &document)
{
    size_t runs = 0;
    for (int first = 0; first < document.getPageCount(); first += 5) {
        for (const std::shared_ptr<ofd::ITextContainer> &page : document.getTextPages(first, 5))
            runs += page->getTextElements().size();
    }
    return runs;
}

// Every page's characters counted and read as one string, as a selection of the whole page reads them; the
// number of characters.
size_t readChars(ofd::pdf::Document &document)
{
    size_t characters = 0;
    for (int i = 0; i < document.getPageCount(); ++i) {
        ofd::IPage *page = document.findPageByNo(i);
        std::shared_ptr<ofd::ITextContainer> text = page ? page->getTextPage() : nullptr;
        if (text)
            characters += size_t(text->getStringAtPos(0, text->countChars()).size());
    }
    return characters;
}

// Milliseconds from the open to the last page's text; -1 when the file does not open or has no text.
double readText(const QString &path, Path how)
{
    QElapsedTimer clock;
    clock.start();
    QPdfium pdf;
    if (pdf.loadFile(path) != QPdfium::Ready)
        return -1;
    ofd::pdf::Document document(&pdf);
    const size_t read = how == Path::Runs ? readRuns(document) : readChars(document);
    return read > 0 ? clock.nsecsElapsed() / 1e6 : -1;
}

// Processor milliseconds (user and system) of all finished children of this process so far.
double childrenProcessorMs()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    auto ms = [](const timeval &t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return ms(usage.ru_utime) + ms(usage.ru_stime);
}

struct ProcessTime {
    double wall = -1;       // ms from the start to the end of the process; -1 when it failed
    double processor = -1;  // its processor ms
};

ProcessTime runProcess(const QString &program, const QStringList &arguments)
{
    const double before = childrenProcessorMs();
    QElapsedTimer clock;
    clock.start();
    const int code = QProcess::execute(program, arguments);
    if (code != 0)
        return {};
    return {clock.nsecsElapsed() / 1e6, childrenProcessorMs() - before};
}

// This program started to read the one file: process start included, like mutool's.
ProcessTime processText(const QString &self, const QString &path, Path how)
{
    return runProcess(self, {QStringLiteral("--read-") + pathName(how), path});
}

ProcessTime mutoolText(const QString &path)
{
    return runProcess("mutool", {"draw", "-q", "-F", "txt", "-o", "/dev/null", path});
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && std::string(argv[1]).rfind("--read-", 0) == 0) {
        const Path how = std::string(argv[1]) == "--read-chars" ? Path::Chars : Path::Runs;
        return readText(QString::fromLocal8Bit(argv[2]), how) > 0 ? 0 : 1;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(bench::quietDebug);
    const int rounds = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QStringList files;
    for (int i = 2; i < argc; ++i)
        files << QString::fromLocal8Bit(argv[i]);
    QTemporaryDir folder;
    if (files.isEmpty()) {
        files << writeProse(folder.filePath("headed_117.pdf"), 117, true)
              << writeProse(folder.filePath("text_120.pdf"), 120, false)
              << writeColumns(folder.filePath("three_columns.pdf"));
        if (files.contains(QString())) {
            std::fprintf(stderr, "could not write the documents\n");
            return 1;
        }
    }
    const bool peer = !QStandardPaths::findExecutable("mutool").isEmpty();
    const QString self = QCoreApplication::applicationFilePath();
    std::printf("%-20s %5s %5s %9s %10s %9s %6s %10s %9s %10s %9s\n", "file", "pages", "path", "torvic ms",
                "process ms", "mutool ms", "ratio", "proc ratio", "proc cpu", "mutool cpu", "cpu ratio");
    const Path paths[] = {Path::Runs, Path::Chars};
    auto ratio = [](double ours, double theirs) { return ours > 0 && theirs > 0 ? ours / theirs : -1.0; };
    for (const QString &file : files) {
        std::vector<double> inside[2], ours[2], oursProcessor[2], theirs, theirsProcessor;
        for (int round = 0; round < rounds; ++round) {
            for (const Path how : paths) {
                inside[int(how)].push_back(readText(file, how));
                const ProcessTime process = processText(self, file, how);
                ours[int(how)].push_back(process.wall);
                oursProcessor[int(how)].push_back(process.processor);
            }
            if (peer) {
                const ProcessTime process = mutoolText(file);
                theirs.push_back(process.wall);
                theirsProcessor.push_back(process.processor);
            }
        }
        QPdfium probe;
        const int pages = probe.loadFile(file) == QPdfium::Ready ? probe.pageCount() : 0;
        const double other = peer ? bench::median(theirs) : -1;
        const double otherProcessor = peer ? bench::median(theirsProcessor) : -1;
        for (const Path how : paths) {
            const double mine = bench::median(ours[int(how)]);
            const double mineProcessor = bench::median(oursProcessor[int(how)]);
            const double engine = bench::median(inside[int(how)]);
            std::printf("%-20s %5d %5s %9.1f %10.1f %9.1f %6.2f %10.2f %9.1f %10.1f %9.2f\n",
                        qPrintable(QFileInfo(file).fileName()), pages, pathName(how), engine, mine, other,
                        ratio(engine, other), ratio(mine, other), mineProcessor, otherProcessor,
                        ratio(mineProcessor, otherProcessor));
        }
    }
    if (!peer)
        std::printf("mutool not found (apt-get install mupdf-tools)\n");
    std::printf("goal: ratio at most 1.00\n");
    return 0;
}
