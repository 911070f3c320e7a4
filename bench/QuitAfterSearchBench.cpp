// Quitting the real program while it searches text-heavy pages: the program started on an X display with a PDF
// whose pages draw forms of words ten a level (every word a hit), the search typed into the toolbar's search box,
// the pointer moved over the page (which asks for its text), and after the search has run for a while the
// program ended with SIGTERM, as a desktop session ends it. The figure is the time from SIGTERM to the process's
// end, each start with a fresh HOME and XDG_RUNTIME_DIR; beside it whether the search was still running then
// and whether the quit left engine work behind (its log line). With `--earlier PROGRAM` another build is started
// the same way, in turns with this one. Goal: under 1 s.
//   build/test/bin/quit_after_search_bench [--earlier PROGRAM] [--runs N] [--search-seconds S] [file.pdf]
//   build/test/bin/quit_after_search_bench --write FILE [PAGES] [LEVELS]
// Without a file it writes 20 pages of 10^5 words each (five levels). Without a display it runs itself under
// `xvfb-run -a`. Defaults: 3 runs, 20 s of search.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "DriverSupport.h"
#include "KeySender.h"
#include "PdfFixtures.h"
#include "ProgramBench.h"
#include "ScreenPolling.h"
#include "SearchBox.h"

namespace {

constexpr const char *kSearched = "leaf";

// `pages` pages that each draw the same forms, ten a level and `levels` deep, with the word "leaf" at each leaf.
std::string textFormPagesPdf(int pages, int levels)
{
    using torvic::test::streamObject;
    // 1 catalog, 2 pages, 3 Helvetica, 4 .. 3 + levels the forms from the outermost in, then each page and
    // its contents.
    const int firstPage = 4 + levels;
    auto drawsForm = [](int form) {
        std::string content;
        for (int i = 0; i < 10; ++i)
            content += "q 1 0 0 1 " + std::to_string(i * 7 % 50) + " " + std::to_string(i * 11 % 70) + " cm /X" +
                       std::to_string(form) + " Do Q ";
        return content;
    };
    auto resources = [](int form) {
        return "/Resources << /Font << /F1 3 0 R >> /XObject << /X" + std::to_string(form) + " " +
               std::to_string(form) + " 0 R >> >>";
    };
    std::string kids;
    for (int page = 0; page < pages; ++page)
        kids += std::to_string(firstPage + 2 * page) + " 0 R ";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pages) + " >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    };
    const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 612 792] ";
    for (int level = 0; level + 1 < levels; ++level)
        objects.push_back(streamObject(drawsForm(5 + level), form + resources(5 + level)));
    objects.push_back(
        streamObject("BT /F1 8 Tf 10 10 Td (leaf) Tj ET", form + "/Resources << /Font << /F1 3 0 R >> >>"));
    for (int page = 0; page < pages; ++page) {
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents " +
                          std::to_string(firstPage + 2 * page + 1) + " 0 R " + resources(4) + " >>");
        objects.push_back(streamObject(drawsForm(4)));
    }
    return torvic::test::buildPdf(objects);
}

struct Quit {
    double ms = -1;          // SIGTERM to the end; -1 when the run did not get that far
    bool searching = false;  // the search had not reached its end when SIGTERM came
    bool leftWork = false;   // the log says the quit left engine work behind
};

bool logHolds(const QString &stateHome, const QByteArray &line)
{
    const QDir logs(QDir(stateHome).filePath("Marvane"));
    for (const QString &name : logs.entryList({"Applog.*.txt"}, QDir::Files)) {
        QFile file(logs.filePath(name));
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(line))
            return true;
    }
    return false;
}

Quit quitAfterSearch(const QString &program, const QString &file, int searchSeconds)
{
    bench::FreshStart start;
    QProcess reader;
    QProcessEnvironment environment = start.environment();
    environment.insert("MARVANE_LOG_LEVEL", "debug");  // the search's progress is a debug line
    environment.insert("QT_XCB_NO_XI2", "1");          // core pointer events, which KeySender sends
    reader.setProcessEnvironment(environment);
    reader.setStandardErrorFile(QProcess::nullDevice());
    reader.setStandardOutputFile(QProcess::nullDevice());
    reader.start(program, {"--OpenFile", file});
    Quit quit;
    marvane::test::PageOnScreen page;
    bool shown = false;
    const QImage tab = marvane::test::waitForPage(2, QImage(), &page, &shown);
    const QPoint origin = marvane::test::centredWindowOrigin(QGuiApplication::primaryScreen()->availableSize());
    const QRect box = marvane::test::findSearchBox(tab, origin);
    marvane::test::KeySender keys;
    bool typed = shown && keys.valid() && !box.isEmpty() && keys.focusWindowAt(box.center().x(), box.center().y())
                 && keys.clickAt(box.center().x(), box.center().y());
    QThread::msleep(300);  // the click's focus reaches the box before the keys
    for (const char *c = kSearched; *c; ++c)
        typed = typed && keys.press(xcb_keysym_t(*c));
    typed = typed && keys.press(marvane::test::kKeyReturn);
    if (!typed) {
        std::fprintf(stderr, "  the search could not be typed (page shown: %d, box found: %d)\n", shown,
                     !box.isEmpty());
        bench::terminate(reader);
        return quit;
    }
    // The pointer over the page asks for its text (for selection), which a reader of its own reads behind the
    // search's hold on the document.
    QThread::sleep(2);
    for (int step = 0; step < 3; ++step)
        keys.focusWindowAt(page.page.center().x() + 10 * step, page.page.center().y());
    QThread::sleep(std::max(0, searchSeconds - 2));
    quit.searching = !logHolds(start.stateHome(), "Search progress = 100");
    QElapsedTimer clock;
    clock.start();
    const int code = marvane::test::terminateAndWait(reader);
    quit.ms = double(clock.nsecsElapsed()) / 1e6;
    if (code != 0)
        std::fprintf(stderr, "  exit %d\n", code);
    quit.leftWork = logHolds(start.stateHome(), "quit with engine work still running")
                    || logHolds(start.stateHome(), "still in an engine operation");
    return quit;
}

void report(const char *label, const std::vector<Quit> &quits)
{
    std::vector<double> times;
    int searching = 0, leftWork = 0;
    double longest = 0;
    for (const Quit &quit : quits) {
        if (quit.ms < 0)
            continue;
        times.push_back(quit.ms);
        longest = std::max(longest, quit.ms);
        searching += quit.searching;
        leftWork += quit.leftWork;
    }
    if (times.empty()) {
        std::printf("%-16s no run reached the quit\n", label);
        return;
    }
    const double median = bench::median(times);
    std::printf("%-16s quit %8.1f ms median, %8.1f ms longest (%zu runs; searching at the quit in %d, engine work "
                "left in %d)  %s\n",
                label, median, longest, times.size(), searching, leftWork, longest < 1000 ? "ok" : "SLOW");
}

}  // namespace

int main(int argc, char *argv[])
{
    if (argc >= 3 && std::string(argv[1]) == "--write") {
        const int pages = argc > 3 ? std::atoi(argv[3]) : 20;
        const int levels = argc > 4 ? std::atoi(argv[4]) : 5;
        return torvic::test::writeBytes(QString::fromLocal8Bit(argv[2]), textFormPagesPdf(pages, levels)) ? 0 : 1;
    }
    const int underXvfb = bench::runUnderXvfbWithoutDisplay(argc, argv);
    if (underXvfb >= 0)
        return underXvfb;
    QApplication app(argc, argv);
    QString earlier, file;
    int runs = 3, searchSeconds = 20;
    const QStringList arguments = app.arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == "--earlier" && i + 1 < arguments.size())
            earlier = arguments[++i];
        else if (arguments[i] == "--runs" && i + 1 < arguments.size())
            runs = arguments[++i].toInt();
        else if (arguments[i] == "--search-seconds" && i + 1 < arguments.size())
            searchSeconds = arguments[++i].toInt();
        else
            file = arguments[i];
    }
    QTemporaryDir scratch;
    if (file.isEmpty()) {
        file = scratch.filePath("text_form_pages.pdf");
        if (!torvic::test::writeBytes(file, textFormPagesPdf(20, 5)))
            return 1;
    }
    const QString program = QCoreApplication::applicationDirPath() + "/Marvane";
    std::vector<Quit> ours, theirs;
    for (int run = 0; run < runs; ++run) {
        ours.push_back(quitAfterSearch(program, file, searchSeconds));
        if (!earlier.isEmpty())
            theirs.push_back(quitAfterSearch(earlier, file, searchSeconds));
    }
    std::printf("%s, searched \"%s\" for %d s, then SIGTERM\n", qPrintable(QFileInfo(file).fileName()), kSearched,
                searchSeconds);
    report("this build", ours);
    if (!earlier.isEmpty())
        report("earlier build", theirs);
    return 0;
}
