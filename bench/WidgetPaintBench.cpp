// Repaint cost of the widget kit: a tool row of 40 SVG buttons and a 560 x 420 shadowed dialog, each drawn
// at device-pixel ratios 1 and 2. Goal: the tool row repaints within 4 ms.
// Usage: widget_paint_bench [repetitions]   (runs offscreen unless QT_QPA_PLATFORM says otherwise)
#include <cstdio>
#include <ctime>

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QImage>
#include <QTemporaryDir>
#include <QTextStream>

#include "DraggableWindow.h"
#include "KitFonts.h"
#include "SvgButton.h"

namespace {

// A state picture like the program's skins: a rounded plate with a glyph, one colour per state.
QString writeSkin(const QTemporaryDir &dir, const QString &name, const QString &colour)
{
    const QString path = dir.filePath(name + ".svg");
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) {
        QTextStream(&file) << "<svg xmlns='http://www.w3.org/2000/svg' width='32' height='32' viewBox='0 0 32 32'>"
                              "<rect x='1' y='1' width='30' height='30' rx='4' fill='" << colour << "'/>"
                              "<path d='M8 16 L14 22 L24 10' stroke='#2371F3' stroke-width='2.5' fill='none'/>"
                              "<circle cx='16' cy='16' r='11' stroke='#333333' stroke-width='1' fill='none'/></svg>";
    }
    return path;
}

class BenchDialog : public UiCtrl::DraggableWindow<QDialog>
{
public:
    BenchDialog()
        : UiCtrl::DraggableWindow<QDialog>(10, nullptr, true)
    {
        setFixedSize(560, 420);
        m_rootWidget->setStyleSheet("#rootWidget { background-color: #FFFFFF}");
        m_titleBar->setFixedHeight(30);
        m_titleBar->setStyleSheet("#titleBar { background-color: #FFFFFF; }");
        m_clientWidget->setStyleSheet("#clientWidget { background-color: #FFFFFF; }");
    }
};

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

struct Figure
{
    double wallMs;
    double cpuMs;  // this thread's processor time: steadier than wall time on a busy machine
};

// Average milliseconds of one full repaint of the widget into an image at the ratio.
Figure repaintMs(QWidget &widget, qreal ratio, int repetitions)
{
    QImage image((QSizeF(widget.size()) * ratio).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    widget.render(&image);  // warm-up: style sheets, glyph caches
    QElapsedTimer timer;
    timer.start();
    const double cpuStart = threadCpuMs();
    for (int i = 0; i < repetitions; ++i) {
        image.fill(Qt::transparent);
        widget.render(&image);
    }
    return {double(timer.nsecsElapsed()) / 1e6 / repetitions, (threadCpuMs() - cpuStart) / repetitions};
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    installKitFontSubstitutions();
    const int repetitions = argc > 1 ? std::max(1, atoi(argv[1])) : 200;

    QTemporaryDir dir;
    const QString normal = writeSkin(dir, "normal", "#FFFFFF"), hover = writeSkin(dir, "hover", "#E8F0FE"),
                  pressed = writeSkin(dir, "pressed", "#D0E2FD"), disabled = writeSkin(dir, "disabled", "#F4F4F4");
    QWidget row;
    auto *layout = new QHBoxLayout(&row);
    layout->setContentsMargins(8, 4, 8, 4);
    layout->setSpacing(4);
    for (int i = 0; i < 40; ++i) {
        auto *button = new SvgButton(normal, hover, pressed, disabled, &row);
        button->setFixedSize(32, 32);
        button->setSvgIconPath(normal);
        layout->addWidget(button);
    }
    row.adjustSize();
    BenchDialog dialog;

    std::printf("widget kit repaint, %d repetitions each (goal: tool row within 4 ms)\n", repetitions);
    for (qreal ratio : {1.0, 2.0}) {
        const Figure rowFigure = repaintMs(row, ratio, repetitions);
        std::printf("tool row of 40 buttons (%dx%d) at ratio %.0f: %.3f ms (processor %.3f ms)\n", row.width(),
                    row.height(), ratio, rowFigure.wallMs, rowFigure.cpuMs);
        const Figure dialogFigure = repaintMs(dialog, ratio, repetitions);
        std::printf("shadowed dialog 560x420 at ratio %.0f: %.3f ms (processor %.3f ms)\n", ratio,
                    dialogFigure.wallMs, dialogFigure.cpuMs);
    }
    return 0;
}
