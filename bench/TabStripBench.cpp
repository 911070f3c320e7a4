// Frame times of the tab strip and the tool-row strip while they animate.
//
//   build/test/bin/tabstrip_bench
//
// A tab strip 1000 pixels wide with 30 tabs runs a 300 ms width animation (100 -> 160 -> 100 pixels) and a
// tool row of 60 buttons scrolls one 500 ms step; every step of either animation is timed from the new value
// to the end of a synchronous repaint. Goal: every frame within 4 ms. Runs offscreen unless a platform is set.
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QVariantAnimation>

#include "CustomTab.h"
#include "MarvaneResources.h"
#include "ScrollableToolBar.h"

namespace {

struct Figures
{
    std::vector<double> frames;  // milliseconds per step
};

// Runs a `duration` ms animation from `from` to `to`; each step calls `step` with the value, timed.
Figures animate(int from, int to, int duration, const std::function<void(int)> &step)
{
    Figures figures;
    QVariantAnimation animation;
    animation.setDuration(duration);
    animation.setStartValue(from);
    animation.setEndValue(to);
    QObject::connect(&animation, &QVariantAnimation::valueChanged, [&](const QVariant &value) {
        QElapsedTimer timer;
        timer.start();
        step(value.toInt());
        figures.frames.push_back(timer.nsecsElapsed() / 1e6);
    });
    QEventLoop loop;
    QObject::connect(&animation, &QVariantAnimation::finished, &loop, &QEventLoop::quit);
    animation.start();
    loop.exec();
    return figures;
}

void report(const char *what, Figures figures)
{
    std::vector<double> &f = figures.frames;
    std::sort(f.begin(), f.end());
    double sum = 0;
    for (double v : f)
        sum += v;
    const double worst = f.empty() ? 0 : f.back();
    std::printf("%-34s steps %3zu  mean %6.3f ms  median %6.3f ms  worst %6.3f ms  goal 4 ms: %s\n", what,
                f.size(), f.empty() ? 0 : sum / f.size(), f.empty() ? 0 : f[f.size() / 2], worst,
                worst <= 4.0 ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    initMarvaneResources();

    QStackedWidget pages;
    CustomTabCtrl tabs;
    tabs.setStackedWidget(&pages);
    tabs.resize(1000, 30);
    for (int i = 0; i < 30; ++i)
        tabs.addTab(QStringLiteral("文档 %1.ofd").arg(i + 1), new QWidget, QIcon(), QVariant());
    tabs.show();
    QApplication::processEvents();
    CustomTab *bar = tabs.tabBar();
    bar->repaint();  // the first paint polishes every tab: a cost of showing, not of animating
    const auto widthStep = [bar](int width) {
        bar->setTabWidth(width);
        bar->repaint();
    };
    report("tab widths 100 -> 160 (30 tabs)", animate(100, 160, 300, widthStep));
    report("tab widths 160 -> 100 (30 tabs)", animate(160, 100, 300, widthStep));

    ScrollableToolBar row;
    row.resize(800, 58);
    for (int i = 0; i < 60; ++i) {
        auto *button = new QPushButton(QStringLiteral("工具 %1").arg(i + 1));
        button->setFixedSize(64, 58);
        row.addWidget(button);
    }
    row.show();
    QApplication::processEvents();
    row.repaint();  // likewise the tool row's first paint
    QScrollBar *scroll = row.horizontalScrollBar();
    const int target = std::min(scroll->maximum(), row.width() - 20);
    report("tool row scroll, one step", animate(0, target, 500, [&](int value) {
               scroll->setValue(value);
               row.repaint();
           }));
    return 0;
}
