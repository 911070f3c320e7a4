// Thin lines beside a plain QPainter: pages of one stroked path 0.2646 mm wide (one pixel at 96 dpi), each
// rendered by the OFD renderer from a freshly opened package and drawn by a plain QPainter program with the same
// path, pen and scale (alike both ways) into an image of the same size (premultiplied, antialiased, as fast as
// Qt draws). Processor time of the process during the render (every thread), medians of alternating rounds:
//   - a smooth data line of 10,000 points across the page;
//   - 400 concentric rings, each of four Bézier curves;
//   - a line of 10,000 points filling the page, row by row.
// A second plain column draws the path with a one-pixel cosmetic pen: Qt's thin-line stroker, its fastest.
//
//   build/test/bin/ofd_thin_lines_bench [--rounds N] [--dpi 96,300]
//   build/test/bin/ofd_thin_lines_bench --write FOLDER      writes the pages only, to time other builds on them
//                                                           (ofd_page_hashes --dpi 96 FILE.ofd)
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

constexpr double kWidth = 0.2646;  // millimetres: one pixel at 96 dpi
constexpr double kPageWidth = 210, kPageHeight = 297;

QPainterPath smoothLine(int points)
{
    QPainterPath path;
    for (int i = 0; i < points; ++i) {
        const QPointF point(10 + 190.0 * i / (points - 1), 148.5 + 60 * std::sin(i * 0.01) + 20 * std::sin(i * 0.13));
        i == 0 ? path.moveTo(point) : path.lineTo(point);
    }
    return path;
}

QPainterPath rings(int count)
{
    QPainterPath path;
    for (int i = 1; i <= count; ++i) {
        const double radius = 100.0 * i / count;
        path.addEllipse(QPointF(kPageWidth / 2, kPageHeight / 2), radius, radius);
    }
    return path;
}

// Rows across the page, back and forth, each a wavy line of 200 points.
QPainterPath pageFillingLine(int points)
{
    QPainterPath path;
    const int perRow = 200, rows = points / perRow;
    for (int i = 0; i < points; ++i) {
        const int row = i / perRow, along = row % 2 ? perRow - 1 - i % perRow : i % perRow;
        const QPointF point(10 + 190.0 * along / (perRow - 1), 10 + 277.0 * row / std::max(1, rows - 1) +
                                                                   2 * std::sin(along * 0.3));
        i == 0 ? path.moveTo(point) : path.lineTo(point);
    }
    return path;
}

struct Page {
    std::string name;
    QPainterPath path;  // millimetres
};

std::vector<Page> pages()
{
    return {{"thin_line_10000", smoothLine(10000)}, {"thin_rings_400", rings(400)},
            {"thin_page_line_10000", pageFillingLine(10000)}};
}

std::string packageOf(const Page &page)
{
    return bench::onePathPackage(" LineWidth=\"" + std::to_string(kWidth) + "\"", page.path);
}

// A plain QPainter drawing the same path with the same pen, or with a one-pixel cosmetic pen, into an image of
// the same size.
double plainSeconds(const QPainterPath &path, int dpi, bool onePixel = false)
{
    return bench::timed([&] {
        QImage image(bench::pixelsAt(QSizeF(kPageWidth, kPageHeight), dpi), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.scale(dpi / 25.4, dpi / 25.4);
        QPen pen(Qt::black);
        pen.setWidthF(onePixel ? 1 : kWidth);
        pen.setCosmetic(onePixel);
        pen.setCapStyle(Qt::FlatCap);
        pen.setJoinStyle(Qt::SvgMiterJoin);
        painter.strokePath(path, pen);
    });
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(bench::quietDebug);
    const bench::PagesBench options = bench::pagesBenchArguments(app.arguments().mid(1), {5, {96, 300}, {}});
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
    std::printf("%-20s %5s %9s %9s %6s %9s %6s   (processor seconds of the render, median of %d alternating)\n",
                "page", "dpi", "ours", "QPainter", "ratio", "at 1 px", "ratio", rounds);
    for (const Page &page : pages()) {
        const std::string file = folder.filePath(QString::fromStdString(page.name + ".ofd")).toStdString();
        std::ofstream(file, std::ios::binary) << packageOf(page);
        for (int dpi : options.resolutions) {
            std::vector<double> ours, plain, onePixel;
            bool cut = false;
            for (int round = 0; round < rounds; ++round) {
                ours.push_back(bench::rendererSeconds(file, dpi, cut));
                plain.push_back(plainSeconds(page.path, dpi));
                onePixel.push_back(plainSeconds(page.path, dpi, true));
            }
            const double a = bench::median(ours), b = bench::median(plain), c = bench::median(onePixel);
            std::printf("%-20s %5d %9.4f %9.4f %6.2f %9.4f %6.2f%s\n", page.name.c_str(), dpi, a, b,
                        b > 0 ? a / b : 0.0, c, c > 0 ? a / c : 0.0, cut ? "   (drawn in part)" : "");
            std::fflush(stdout);
        }
    }
    return 0;
}
