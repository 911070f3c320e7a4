// Canvas menu and floating conversion panel: the time from a right click on the canvas to its menu painted,
// and from the pointer entering the floating conversion button to its panel painted, in an offscreen
// document tab (toolbar over its canvas, 1100 x 800), median of the runs; the first run is shown beside it.
//
//   build/test/bin/canvas_menu_bench [file ...]
//
// Without arguments it measures the corpus's eleven_pages_font.ofd and four_pages.pdf. The clock stops when
// the menu's own paint, or the paint of the panel's last entry, has returned. Goal: under 50 ms each.
#include <cstdio>
#include <functional>
#include <vector>

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

#include "BenchSupport.h"
#include "Canvas.h"
#include "CanvasMenuAct.h"
#include "ConvFloatingToolBar.h"
#include "KitFonts.h"
#include "MarvaneResources.h"
#include "SvgRadioBox.h"
#include "OffscreenTab.h"

namespace {

constexpr int kRuns = 15;

// Stops the clock once a paint of the watched kind of widget has been handled.
class PaintClock : public QApplication
{
public:
    using QApplication::QApplication;

    std::function<bool(QObject *)> isTarget;
    std::function<void(QObject *)> afterPaint;

    double measure(const std::function<void()> &action)
    {
        m_done = false;
        m_timer.start();
        action();
        while (!m_done && m_timer.elapsed() < 10000)
            processEvents(QEventLoop::AllEvents, 5);
        return m_done ? m_elapsedMs : -1;
    }

    bool notify(QObject *receiver, QEvent *event) override
    {
        const bool watched = event->type() == QEvent::Paint && !m_done && isTarget && isTarget(receiver);
        const bool result = QApplication::notify(receiver, event);
        if (watched) {
            m_elapsedMs = m_timer.nsecsElapsed() / 1e6;
            m_done = true;
            if (afterPaint)
                afterPaint(receiver);
        }
        return result;
    }

private:
    QElapsedTimer m_timer;
    bool m_done = false;
    double m_elapsedMs = 0;
};

void waitFor(const std::function<bool()> &condition)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition() && timer.elapsed() < 10000)
        QApplication::processEvents(QEventLoop::AllEvents, 5);
}

void benchFile(PaintClock &app, const QString &path)
{
    bench::OffscreenTab tab;
    if (!tab.open(path))
        return;
    Canvas *canvas = tab.canvas;
    QWidget &host = tab.host;
    auto *bar = new ConvFloatingToolBar(canvas);
    waitFor([&] { return canvas->width() > 0; });
    bar->move(canvas->width() - bar->width() - 51, 0);
    QObject::connect(canvas, &Canvas::updateContextMenu, &host,
                     [&](const QPoint &pos) { CanvasMenuAct::popupAt(canvas, &host, pos); });
    waitFor([&] { return canvas->hasCachedImage(0); });

    // Right click to menu painted; the menu closes right after its paint.
    app.isTarget = [](QObject *o) { return qobject_cast<CanvasMenuAct *>(o) != nullptr; };
    app.afterPaint = [](QObject *o) { QTimer::singleShot(0, static_cast<QWidget *>(o), &QWidget::close); };
    std::vector<double> menu;
    const QPoint at(300, 200);
    for (int run = 0; run < kRuns; ++run) {
        menu.push_back(app.measure([&] {
            QContextMenuEvent event(QContextMenuEvent::Mouse, at, canvas->viewport()->mapToGlobal(at));
            QCoreApplication::sendEvent(canvas->viewport(), &event);
        }));
        waitFor([] { return QApplication::activePopupWidget() == nullptr; });
    }

    // Pointer entering the button to the panel painted (its last entry is painted last).
    ConvFloatingWidget *panel = bar->panel();
    QPointer<SvgRadioBox> last = panel->rows().last();
    app.isTarget = [last](QObject *o) { return o == last; };
    app.afterPaint = nullptr;
    std::vector<double> hover;
    for (int run = 0; run < kRuns; ++run) {
        hover.push_back(app.measure([&] {
            bar->setAttribute(Qt::WA_UnderMouse, true);
            QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), bar->mapToGlobal(QPointF(5, 5)));
            QCoreApplication::sendEvent(bar, &enter);
        }));
        bar->setAttribute(Qt::WA_UnderMouse, false);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(bar, &leave);
        waitFor([&] { return !panel->isVisible(); });
    }
    app.isTarget = nullptr;

    std::printf("%-28s right click to menu painted %6.1f ms (first %6.1f)   enter button to panel painted %6.1f ms"
                " (first %6.1f)\n",
                qPrintable(QFileInfo(path).fileName()), bench::median(menu), menu.front(), bench::median(hover),
                hover.front());
}

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(bench::quietDebug);
    PaintClock app(argc, argv);
    initMarvaneResources();
    installKitFontSubstitutions();
    QStringList files = app.arguments().mid(1);
    if (files.isEmpty())
        files = {corpusFile("ofd/eleven_pages_font.ofd"), corpusFile("pdf/four_pages.pdf")};
    std::printf("median of %d runs; goal: under 50 ms each\n", kRuns);
    for (const QString &file : files)
        benchFile(app, file);
    return 0;
}
