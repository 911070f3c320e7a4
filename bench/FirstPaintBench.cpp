// Start to first painted page: the real program started with `--OpenFile FILE` on an X display, timed two
// ways, median of five starts each with a fresh HOME and XDG_RUNTIME_DIR:
//   outside - from the launch until a screenshot shows the page's white rectangle with ink on it;
//   inside  - from the launch until the program's line "first page painted at <ms>" (the first paint of the
//             canvas with a page image), read from the log file the program writes in the fresh home (or from
//             its standard error, where a build that logs there wrote it).
// Beside them a peer's figure: for PDF files `mutool draw` of page 1 at 96 dpi (process start included) and,
// where `evince` is installed, its start to the first page with ink on the screen (new paper on the screen
// since the launch, PageShot.h's findNewPage; FIRST_PAINT_SHOTS=<folder> keeps its last screenshot of each
// file there for a look); with `--earlier PROGRAM`
// also another build of the program (an earlier one), started the same way in turns with this one, for every
// file. Goal: under 1 s for the corpus files, at most the viewer's time.
//   build/test/bin/first_paint_bench [--earlier PROGRAM] [file ...]
// Without files: helloworld.ofd, eleven_pages_font.ofd, four_pages.pdf and the 1000-page PDF and OFD of
// ThousandPages.h. Without a display it runs itself under `xvfb-run -a`. Run a Release build for figures
// worth comparing.
#include <algorithm>
#include <string>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include "BenchCorpus.h"
#include "ProgramBench.h"
#include "ScreenPolling.h"
#include "ThousandPages.h"

namespace {

constexpr int kRuns = 5;

// Milliseconds from `launched` (ms since the epoch) until a screenshot shows a page with ink, as `find`
// reads pages off a screenshot; -1 after 30 s. `last` keeps the screenshot seen last.
template <typename FindPage>
double waitForInk(qint64 launched, FindPage find, QImage *last = nullptr)
{
    QDeadlineTimer deadline(30000);
    while (!deadline.hasExpired()) {
        const QImage shot = marvane::test::grabScreen();
        const marvane::test::PageOnScreen page = find(shot);
        if (last)
            *last = shot;
        if (page.found() && page.ink > 20)
            return double(QDateTime::currentMSecsSinceEpoch() - launched);
        QThread::msleep(5);
    }
    return -1;
}

// The time of the program's "first page painted" line, from the log files in the state folder or else from
// its standard error; -1 when there is none.
double insideTime(const QString &stateHome, const QString &standardError, qint64 launched)
{
    static const QRegularExpression line(QStringLiteral("first page painted at (\\d+) ms"));
    QStringList files;
    const QDir logs(QDir(stateHome).filePath(QStringLiteral("Marvane")));
    for (const QString &name : logs.entryList({QStringLiteral("Applog.*.txt")}, QDir::Files, QDir::Name))
        files << logs.filePath(name);
    files << standardError;
    for (const QString &path : files) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QRegularExpressionMatch match = line.match(QString::fromUtf8(file.readAll()));
        if (match.hasMatch())
            return double(match.captured(1).toLongLong() - launched);
    }
    return -1;
}

// The peer viewer, where it is installed (it is not part of the set-up).
QString evinceProgram()
{
    static const QString evince = QStandardPaths::findExecutable(QStringLiteral("evince"));
    return evince;
}

bool evinceInstalled() { return !evinceProgram().isEmpty(); }

// The viewer's start to its first page with ink anywhere on the screen, in the same fresh-home set-up; -1
// when it is not installed or shows nothing within 30 s.
double evinceFirstPaint(const QString &file)
{
    const QString evince = evinceProgram();
    if (evince.isEmpty())
        return -1;
    bench::FreshStart start;
    QProcess viewer;
    viewer.setProcessEnvironment(start.environment());
    viewer.setStandardErrorFile(QProcess::nullDevice());
    viewer.setStandardOutputFile(QProcess::nullDevice());
    // The viewer has no colours of ours: its page is the new paper with ink on the screen since the launch.
    const QImage before = marvane::test::grabScreen();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const qint64 launched = QDateTime::currentMSecsSinceEpoch();
    viewer.start(evince, {file});
    QImage last;
    const double seen = waitForInk(
        launched, [&](const QImage &shot) { return marvane::test::findNewPage(before, shot, screen); }, &last);
    bench::terminate(viewer);
    if (!qEnvironmentVariableIsEmpty("FIRST_PAINT_SHOTS"))
        last.save(QDir(qEnvironmentVariable("FIRST_PAINT_SHOTS")).filePath(QFileInfo(file).completeBaseName() + "-evince.png"));
    return seen;
}

double mutoolDraw(const QString &file, const QString &scratch)
{
    QElapsedTimer clock;
    clock.start();
    const int code = QProcess::execute("mutool", {"draw", "-q", "-r", "96", "-o", scratch, file, "1"});
    return code == 0 ? double(clock.nsecsElapsed()) / 1e6 : -1;
}

// One start of a build of the program on the file: the time until the page shows on the screen (outside)
// and until the program says it painted it (inside); -1 for a figure not seen.
struct Start {
    double outside = -1;
    double inside = -1;
};

Start startProgram(const QString &program, const QString &file)
{
    bench::FreshStart start;
    QProcess reader;
    reader.setProcessEnvironment(start.environment());
    // Into files, so a chatty program never blocks on a full pipe.
    const QString errors = start.home.filePath("stderr.txt");
    reader.setStandardErrorFile(errors);
    reader.setStandardOutputFile(QProcess::nullDevice());
    const qint64 launched = QDateTime::currentMSecsSinceEpoch();
    reader.start(program, {"--OpenFile", file});
    // Right of the side columns: their panels share the canvas's grey and would hide the page's centring.
    Start seen;
    const QRect body = marvane::test::windowBody();
    seen.outside = waitForInk(launched, [&](const QImage &shot) { return marvane::test::findPage(shot, body); });
    bench::terminate(reader);
    seen.inside = insideTime(start.stateHome(), errors, launched);
    return seen;
}

// The median of the figures seen, or a note why there is none.
QString figure(const std::vector<double> &values, int runs)
{
    if (values.empty())
        return QStringLiteral("   none seen");
    QString text = QStringLiteral("%1 ms").arg(bench::median(values), 8, 'f', 1);
    if (int(values.size()) < runs)
        text += QStringLiteral(" (%1/%2 seen)").arg(values.size()).arg(runs);
    return text;
}

void keep(std::vector<double> &values, double value)
{
    if (value >= 0)
        values.push_back(value);
}

void measure(const QString &program, const QString &earlier, const QString &label, const QString &file,
             const QString &scratch)
{
    std::vector<double> outside, inside, earlierOutside, earlierInside, mutool, viewer;
    const bool pdf = file.endsWith(".pdf", Qt::CaseInsensitive);
    for (int run = 0; run < kRuns; ++run) {
        const Start ours = startProgram(program, file);
        keep(outside, ours.outside);
        keep(inside, ours.inside);
        if (!earlier.isEmpty()) {
            const Start theirs = startProgram(earlier, file);
            keep(earlierOutside, theirs.outside);
            keep(earlierInside, theirs.inside);
        }
        if (pdf) {
            keep(mutool, mutoolDraw(file, scratch));
            keep(viewer, evinceFirstPaint(file));
        }
    }
    const double shown = outside.empty() ? -1 : bench::median(outside);
    std::printf("%-28s outside %s  inside %s  %s\n", qPrintable(label), qPrintable(figure(outside, kRuns)),
                qPrintable(figure(inside, kRuns)), shown >= 0 && shown < 1000 ? "ok" : "SLOW");
    if (!earlier.isEmpty()) {
        QString ratio;
        if (shown >= 0 && !earlierOutside.empty())
            ratio = QStringLiteral("  (ours %1 x)").arg(shown / bench::median(earlierOutside), 0, 'f', 2);
        std::printf("%-28s outside %s  inside %s%s\n", "  earlier build", qPrintable(figure(earlierOutside, kRuns)),
                    qPrintable(figure(earlierInside, kRuns)), qPrintable(ratio));
    }
    if (pdf) {
        std::printf("%-28s %s\n", "  mutool draw page 1", qPrintable(figure(mutool, kRuns)));
        if (evinceInstalled()) {
            QString ratio;
            if (shown >= 0 && !viewer.empty())
                ratio = QStringLiteral("  (ours %1 x)").arg(shown / bench::median(viewer), 0, 'f', 2);
            std::printf("%-28s %s%s\n", "  evince on the screen", qPrintable(figure(viewer, kRuns)), qPrintable(ratio));
        } else {
            std::printf("%-28s not installed\n", "  evince on the screen");
        }
    }
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char *argv[])
{
    if (const int code = bench::runUnderXvfbWithoutDisplay(argc, argv); code >= 0)
        return code;
    QApplication app(argc, argv);
    const QString program = QDir(QCoreApplication::applicationDirPath()).filePath("Marvane");
    QTemporaryDir folder;
    const QString scratch = folder.filePath("mutool.png");

    QStringList files;
    QString earlier;
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("--earlier") && i + 1 < argc)
            earlier = QFileInfo(QString::fromLocal8Bit(argv[++i])).absoluteFilePath();
        else
            files << QFileInfo(argument).absoluteFilePath();
    }
    if (!earlier.isEmpty() && !QFileInfo(earlier).isExecutable()) {
        std::fprintf(stderr, "not a program: %s\n", qPrintable(earlier));
        return 2;
    }

    std::printf("start to first painted page, median of %d starts (goal < 1000 ms for corpus files)\n", kRuns);
    if (!files.isEmpty()) {
        for (const QString &file : files)
            measure(program, earlier, QFileInfo(file).fileName(), file, scratch);
        return 0;
    }
    for (const char *name : {"ofd/helloworld.ofd", "ofd/eleven_pages_font.ofd", "pdf/four_pages.pdf"})
        measure(program, earlier, QString::fromLatin1(name), corpusFile(QString::fromLatin1(name)), scratch);
    const QString pdf = bench::makeThousandPagePdf(folder.path());
    if (!pdf.isEmpty())
        measure(program, earlier, "1000-page PDF", pdf, scratch);
    const QString ofd = bench::makeThousandPageOfd(folder.path());
    if (!ofd.isEmpty())
        measure(program, earlier, "1000-page OFD", ofd, scratch);
    return 0;
}
