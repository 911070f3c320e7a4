// Tool rows: the time from a click on the "转换" and "页面" tab buttons to their row painted, in an offscreen
// document tab (1260 x 780) with a corpus document open; the first click and the median of the later ones.
//
//   build/test/bin/tool_rows_bench [file ...]
//
// Without arguments it measures the corpus's eleven_pages_font.ofd and four_pages.pdf. Between two runs the
// "阅读" tab button brings the reading row back. The clock stops when the row's last button has painted.
// Goal: under 50 ms.
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>

#include "BenchSupport.h"
#include "KitFonts.h"
#include "MarvaneResources.h"
#include "Toolbar.h"
#include "ToolContainer.h"
#include "Workbench.h"

namespace {

constexpr int kRuns = 15;

// Stops the clock at the first paint of the watched widget.
class PaintWatch : public QObject
{
public:
    // Clicks the button and waits for the widget painted; milliseconds, or -1 after 5 s.
    double measure(QWidget *button, QWidget *watched)
    {
        watched->installEventFilter(this);
        m_done = false;
        m_timer.start();
        QTest::mouseClick(button, Qt::LeftButton);
        while (!m_done && m_timer.elapsed() < 5000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        watched->removeEventFilter(this);
        return m_done ? m_elapsedMs : -1;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_elapsedMs = m_timer.nsecsElapsed() / 1e6;
            m_done = true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer m_timer;
    bool m_done = false;
    double m_elapsedMs = 0;
};

void settle()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < 100)
        QApplication::processEvents(QEventLoop::AllEvents, 10);
}

void benchFile(const QString &path)
{
    Workbench workbench(nullptr);
    workbench.resize(1260, 780);
    workbench.show();
    const QString name = QFileInfo(path).fileName();
    if (!workbench.openDocument(path)) {
        std::printf("%-28s does not open\n", qPrintable(name));
        return;
    }
    settle();
    Toolbar *toolbar = workbench.toolbar();
    QWidget *reading = toolbar->tabButton(Toolbar::Reading);
    for (const auto &[id, label] : {std::pair{Toolbar::Conversion, "转换"}, std::pair{Toolbar::Page, "页面"}}) {
        ToolContainer *row = toolbar->getToolContainer(id);
        QWidget *last = row->buttons().last();
        PaintWatch watch;
        const double first = watch.measure(toolbar->tabButton(id), last);
        std::vector<double> times;
        for (int run = 0; run < kRuns; ++run) {
            QTest::mouseClick(reading, Qt::LeftButton);
            settle();
            times.push_back(watch.measure(toolbar->tabButton(id), last));
        }
        QTest::mouseClick(reading, Qt::LeftButton);
        settle();
        std::printf("%-28s %s tab to row painted: first %6.1f ms, median %6.1f ms\n", qPrintable(name),
                    label, first, bench::median(times));
    }
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    qInstallMessageHandler(bench::quietDebug);
    initMarvaneResources();
    installKitFontSubstitutions();
    QStringList files = app.arguments().mid(1);
    if (files.isEmpty())
        files = {corpusFile("ofd/eleven_pages_font.ofd"), corpusFile("pdf/four_pages.pdf")};
    std::printf("first click and median of %d; goal < 50 ms\n", kRuns);
    for (const QString &file : files)
        benchFile(file);
    return 0;
}
