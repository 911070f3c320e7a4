// Toolbar response: the time from a control of the reading row to the visible page painted with its new image,
// in an offscreen document tab (toolbar over its canvas, 1100 x 800), median of the runs.
//
//   build/test/bin/toolbar_response_bench [file ...]
//
// Without arguments it measures the corpus's eleven_pages_font.ofd and four_pages.pdf. Per file:
//   - a click on zoom in, from 100 % to 125 %;
//   - a click on next page in one-page mode (each page first drawn from an empty image cache);
//   - each of the ten zoom steps typed into the zoom entry (from 100 %, or from 125 % for the 100 % step).
// The clock stops at the first paint of the canvas that finds the current page's new image in its cache.
// Goals: clicks under 100 ms; typed steps under 150 ms up to 200 % (400 % reported).
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QFileInfo>
#include <QTest>

#include "BenchCorpus.h"
#include "Canvas.h"
#include "EditZoomSelector.h"
#include "Engineer.h"
#include "KitFonts.h"
#include "MarvaneResources.h"
#include "OffscreenTab.h"
#include "PageNavigation.h"
#include "ReadToolCont.h"
#include "Toolbar.h"
#include "ZoomScaleInfo.h"

namespace {

constexpr int kRuns = 7;

// Stops the clock at the first paint of the canvas that draws the current page from a new image.
class PaintWatch : public QObject
{
public:
    explicit PaintWatch(Canvas *canvas) : m_canvas(canvas) { canvas->viewport()->installEventFilter(this); }

    // Runs the action and waits for the page painted with its image; milliseconds, or -1 after 10 s.
    double measure(const std::function<void()> &action)
    {
        m_done = false;
        m_timer.start();
        action();
        while (!m_done && m_timer.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
        return m_done ? m_elapsedMs : -1;
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            const int page = std::max(0, m_canvas->pageNavigation()->currentPage());
            if (m_canvas->hasCachedImage(page)) {
                m_elapsedMs = m_timer.nsecsElapsed() / 1e6;
                m_done = true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Canvas *m_canvas;
    QElapsedTimer m_timer;
    bool m_done = false;
    double m_elapsedMs = 0;
};

double median(std::vector<double> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

void settle(PaintWatch &watch)
{
    watch.measure([] {});
}

void benchFile(const QString &path)
{
    bench::OffscreenTab tab;
    if (!tab.open(path))
        return;
    Canvas *canvas = tab.canvas;
    Toolbar *toolbar = tab.toolbar;
    auto *reading = static_cast<ReadToolCont *>(toolbar->getToolContainer(Toolbar::Reading));
    PaintWatch watch(canvas);
    settle(watch);

    std::vector<double> zoomIn;
    for (int run = 0; run < kRuns; ++run) {
        canvas->setZoomFactor(1.0);
        settle(watch);
        zoomIn.push_back(watch.measure([&] { QTest::mouseClick(reading->control("比例放大"), Qt::LeftButton); }));
    }

    canvas->setZoomFactor(1.0);
    canvas->setReadMode(Canvas::OnePage);
    std::vector<double> nextPage;
    const int pages = canvas->pageNavigation()->pageCount();
    for (int run = 0; run < kRuns; ++run) {
        canvas->gotoPage(0);
        // A zoom there and back empties the image cache, so every next page is drawn anew.
        canvas->setZoomFactor(1.01);
        canvas->setZoomFactor(1.0);
        settle(watch);
        for (int page = 1; page < pages && nextPage.size() < size_t(kRuns * 3); ++page)
            nextPage.push_back(watch.measure([&] { QTest::mouseClick(reading->control("下一页"), Qt::LeftButton); }));
    }

    canvas->setReadMode(Canvas::Continuous);
    canvas->gotoPage(0);
    std::printf("%-28s zoom-in click %7.1f ms   next-page click %7.1f ms\n",
                qPrintable(QFileInfo(path).fileName()), median(zoomIn), median(nextPage));
    std::printf("%-28s typed steps:", "");
    EditZoomSelector *entry = reading->zoomEntry();
    for (const ZoomScaleItem &step : ZoomScaleInfo::getInstance()->getZoomScales()) {
        std::vector<double> times;
        for (int run = 0; run < kRuns; ++run) {
            canvas->setZoomFactor(step.scale == 1.0 ? 1.25 : 1.0);
            settle(watch);
            times.push_back(watch.measure([&] {
                entry->clear();
                QTest::keyClicks(entry, step.label);
                QTest::keyClick(entry, Qt::Key_Return);
            }));
        }
        std::printf(" %s %.1f", qPrintable(step.label), median(times));
    }
    std::printf(" (ms)\n");
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initMarvaneResources();
    installKitFontSubstitutions();
    QStringList files = app.arguments().mid(1);
    if (files.isEmpty())
        files = {corpusFile("ofd/eleven_pages_font.ofd"), corpusFile("pdf/four_pages.pdf")};
    std::printf("median of %d runs; goals: clicks < 100 ms, typed steps < 150 ms up to 200%%\n", kRuns);
    for (const QString &file : files)
        benchFile(file);
    return 0;
}
