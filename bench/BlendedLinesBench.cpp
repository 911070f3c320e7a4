// Lines drawn in runs beside one plain QPainter call: pages of one stroked path dear enough to be drawn in runs,
// each rendered by the OFD renderer from a freshly opened package and stroked by a plain QPainter program with the
// same path, pen, opacity and scale into an image of the same size. Processor time of the process during the render
// (every thread), medians of alternating rounds:
//   - a serpentine 1 mm wide of 80,000 segments with round caps, at Alpha 128;
//   - a zig-zag 0.3 mm wide of 800 page-high segments crossing one another, at Alpha 128;
//   - the same zig-zag of 80,000 segments 1 mm wide with round caps, at Alpha 128 (beside no QPainter figure: one call
//     of it takes Qt many minutes);
//   - 2,000 dashed chords of a circle crossing one another, at Alpha 128;
//   - 40 dashed arches of Bézier curves, opaque.
// Lines that blend are drawn through a layer composited once; the arches' dashes are measured as Qt measures them.
//
//   build/test/bin/ofd_blended_lines_bench [--rounds N] [--dpi 300,600]
//   build/test/bin/ofd_blended_lines_bench --write FOLDER    writes the pages only, to time other builds on them
//                                                            (ofd_page_hashes --dpi 300 FILE.ofd)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QTemporaryDir>

#include "OnePathPages.h"

namespace {

constexpr double kPageWidth = 210, kPageHeight = 297;

// 40 rows of 2,000 segments, each row going on from the end of the one before.
QPainterPath serpentine()
{
    QPainterPath path(QPointF(10, 20));
    for (int row = 0; row < 40; ++row) {
        for (int i = 1; i <= 2000; ++i) {
            const double t = i / 2000.0;
            path.lineTo(row % 2 ? 200 - 190 * t : 10 + 190 * t, 20 + row * 6.5 + 1.5 * std::sin(t * 60));
        }
    }
    return path;
}

QPainterPath crossingZigzag(int segments)
{
    QPainterPath path(QPointF(10, 20));
    for (int i = 1; i <= segments; ++i)
        path.lineTo(10 + 190 * std::fmod(i * 0.6180339887, 1.0), i % 2 ? 280 : 20);
    return path;
}

QPainterPath chords(int count)
{
    QPainterPath path;
    for (int i = 0; i < count; ++i) {
        const double a = i * 6.2831853 / count * 3.1, b = a + 2.2;
        path.moveTo(105 + 90 * std::cos(a), 148 + 90 * std::sin(a));
        path.lineTo(105 + 90 * std::cos(b), 148 + 90 * std::sin(b));
    }
    return path;
}

QPainterPath arches(int count)
{
    QPainterPath path;
    const double k = 0.5522847498;
    for (int i = 0; i < count; ++i) {
        const double r = 20 + i * 2, cx = 105, cy = 200;
        path.moveTo(cx - r, cy);
        path.cubicTo(cx - r, cy - k * r, cx - k * r, cy - r, cx, cy - r);
        path.cubicTo(cx + k * r, cy - r, cx + r, cy - k * r, cx + r, cy);
    }
    return path;
}

struct Page {
    std::string name;
    QPainterPath path;  // millimetres
    double width = 1;
    bool round = false;
    std::vector<double> dashes;  // millimetres
    int alpha = 255;
    bool plain = true;  // timed beside a plain QPainter call
};

std::vector<Page> pages()
{
    return {{"serpentine_80000", serpentine(), 1, true, {}, 128},
            {"crossing_zigzag_800", crossingZigzag(800), 0.3, false, {}, 128},
            {"crossing_zigzag_80000", crossingZigzag(80'000), 1, true, {}, 128, false},
            {"dashed_chords_2000", chords(2000), 0.3, false, {1, 0.5}, 128},
            {"dashed_arches_40", arches(40), 0.4, true, {1.2, 0.8}, 255}};
}

std::string packageOf(const Page &page)
{
    std::string attributes = " LineWidth=\"" + std::to_string(page.width) + "\"";
    if (page.round)
        attributes += " Cap=\"Round\"";
    if (page.alpha < 255)
        attributes += " Alpha=\"" + std::to_string(page.alpha) + "\"";
    if (!page.dashes.empty()) {
        attributes += " DashPattern=\"";
        for (std::size_t i = 0; i < page.dashes.size(); ++i)
            attributes += std::to_string(page.dashes[i]) + (i + 1 < page.dashes.size() ? " " : "\"");
    }
    return bench::onePathPackage(attributes, page.path);
}

// A plain QPainter stroking the same path in one call with the same pen and opacity into an image of the same size.
double plainSeconds(const Page &page, int dpi)
{
    return bench::timed([&] {
        QImage image(bench::pixelsAt(QSizeF(kPageWidth, kPageHeight), dpi), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(dpi / 25.4, dpi / 25.4);
        painter.setOpacity(page.alpha / 255.0);
        QPen pen(Qt::black, page.width);
        pen.setCapStyle(page.round ? Qt::RoundCap : Qt::FlatCap);
        pen.setJoinStyle(Qt::SvgMiterJoin);
        if (!page.dashes.empty()) {
            QList<qreal> pattern;
            for (const double length : page.dashes)
                pattern.push_back(length / page.width);
            pen.setDashPattern(pattern);
        }
        painter.strokePath(page.path, pen);
    });
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(bench::quietDebug);
    const bench::PagesBench options = bench::pagesBenchArguments(app.arguments().mid(1), {3, {300, 600}, {}});
    if (!options.writeFolder.isEmpty()) {
        std::vector<std::pair<std::string, std::string>> packages;
        for (const Page &page : pages())
            packages.emplace_back(page.name, packageOf(page));
        bench::writePages(options.writeFolder, packages);
        return 0;
    }
    const int rounds = options.rounds;
    // The document model says on standard output how each part loaded: not in the table.
    std::cout.rdbuf(nullptr);
    QTemporaryDir folder;
    std::printf("%-22s %5s %9s %9s %6s   (processor seconds of the render, median of %d alternating)\n", "page",
                "dpi", "ours", "QPainter", "ratio", rounds);
    for (const Page &page : pages()) {
        const std::string file = folder.filePath(QString::fromStdString(page.name + ".ofd")).toStdString();
        std::ofstream(file, std::ios::binary) << packageOf(page);
        for (int dpi : options.resolutions) {
            std::vector<double> ours, plain;
            bool cut = false;
            for (int round = 0; round < rounds; ++round) {
                ours.push_back(bench::rendererSeconds(file, dpi, cut));
                if (page.plain)
                    plain.push_back(plainSeconds(page, dpi));
            }
            const double a = bench::median(ours), b = plain.empty() ? 0 : bench::median(plain);
            std::printf("%-22s %5d %9.4f %9.4f %6.2f%s\n", page.name.c_str(), dpi, a, b, b > 0 ? a / b : 0.0,
                        cut ? "   (drawn in part)" : "");
            std::fflush(stdout);
        }
    }
    return 0;
}
