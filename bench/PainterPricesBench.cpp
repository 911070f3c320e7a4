// The render meter's price of painter calls beside what Qt takes for them. For a table of shapes (fills and lines
// of many edges, thin dense lines, miter spikes, dense wide dashes, pictures scaled, turned and laid over at an
// opacity; decodes of large pictures and their smooth reduction) it prints the units a metered QTRender charges
// for the call (a unit is meant to be a microsecond), the processor time (all threads) of the same call drawn
// whole by the painter without a meter, as Qt draws it, and of the metered drawing (in pieces when dear), each the
// median of `rounds` runs, and the price over each time. Goal: every ratio between 0.5 and 2.
//
//   build/test/bin/ofd_painter_prices_bench [--rounds N] [--only TEXT]   (only the calls whose name holds TEXT)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainterPath>

#include "DenseShapes.h"
#include "Render/LineStyle.h"
#include "Render/PagePictures.h"
#include "Render/PictureUtil.h"
#include "Render/QTRender.h"
#include "Render/RenderMeter.h"
#include "RenderControl.h"

namespace {

using marvane::test::dense::dataLine;
using marvane::test::dense::rings;
using marvane::test::dense::zigzag;

double processSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

QSize a4At(double dpi)
{
    return QSize(qRound(210 / 25.4 * dpi), qRound(297 / 25.4 * dpi));
}

// An even-odd polygon of `edges` edges each crossing the whole page (pixels): a star whose points lie on the
// page's inscribed ellipse, each edge to the point nearly opposite (every orientation), or edges between two
// opposite sides (near-horizontal: left and right, near-vertical: top and bottom) or corners (diagonal).
QPainterPath crossingEdges(const QSize &page, int edges, const std::string &kind)
{
    QPainterPath path;
    path.setFillRule(Qt::OddEvenFill);
    const double w = page.width(), h = page.height();
    for (int i = 0; i < edges; ++i) {
        const double t = double(i) / edges;
        QPointF p;
        if (kind == "star") {
            // Step (edges - 1) / 2 round the ellipse: an odd count closes a star through its centre.
            const double a = 2 * M_PI * std::fmod(double(i) * ((edges - 1) / 2), double(edges)) / edges;
            p = QPointF(w / 2 + 0.49 * w * std::cos(a), h / 2 + 0.49 * h * std::sin(a));
        } else if (kind == "near-horizontal") {
            p = QPointF(i % 2 ? w - 1 : 1, 1 + (h - 2) * t);
        } else if (kind == "near-vertical") {
            p = QPointF(1 + (w - 2) * t, i % 2 ? h - 1 : 1);
        } else {  // diagonal: from along the top-left sides to along the bottom-right ones
            const double u = t * 0.5;
            p = i % 2 ? QPointF(w - 1 - u * w, h - 1 - (0.5 - u) * h) : QPointF(1 + (0.5 - u) * w, 1 + u * h);
        }
        i == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    path.closeSubpath();
    return path;
}

QPainterPath randomWalk(int points)
{
    QPainterPath path;
    QPointF p(105, 148);
    unsigned state = 7;
    path.moveTo(p);
    for (int i = 1; i < points; ++i) {
        state = state * 1664525u + 1013904223u;
        const double angle = (state >> 8) / double(1 << 24) * 6.283185307179586;
        p += QPointF(std::cos(angle), std::sin(angle));
        p.setX(std::clamp(p.x(), 5.0, 205.0));
        p.setY(std::clamp(p.y(), 5.0, 292.0));
        path.lineTo(p);
    }
    return path;
}

QPainterPath spikes(int subpaths)
{
    QPainterPath path;
    for (int i = 0; i < subpaths; ++i) {
        const double angle = 6.283185307179586 * i / subpaths;
        path.moveTo(105, 148);
        path.lineTo(105 + 50 * std::cos(angle), 148 + 50 * std::sin(angle));
        path.lineTo(105 + 0.01 * std::sin(angle), 148 - 0.01 * std::cos(angle));
    }
    return path;
}

// Segments from one random point of the page to another (millimetres), one path: a scribble.
QPainterPath scribble(int segments)
{
    QPainterPath path;
    unsigned state = 11;
    auto next = [&state](double range) {
        state = state * 1664525u + 1013904223u;
        return 5 + (state >> 8) / double(1 << 24) * (range - 10);
    };
    path.moveTo(next(210), next(297));
    for (int i = 0; i < segments; ++i)
        path.lineTo(next(210), next(297));
    return path;
}

// Short segments of a walk within a square of that side (millimetres) in the page's middle.
QPainterPath shortWalk(int segments, double side)
{
    QPainterPath path;
    unsigned state = 5;
    QPointF p(105, 148);
    path.moveTo(p);
    for (int i = 0; i < segments; ++i) {
        state = state * 1664525u + 1013904223u;
        const double angle = (state >> 8) / double(1 << 24) * 6.283185307179586;
        p += QPointF(0.3 * std::cos(angle), 0.3 * std::sin(angle));
        p.setX(std::clamp(p.x(), 105 - side / 2, 105 + side / 2));
        p.setY(std::clamp(p.y(), 148 - side / 2, 148 + side / 2));
        path.lineTo(p);
    }
    return path;
}

// Bezier curves across the page, each its own subpath.
QPainterPath curves(int count)
{
    QPainterPath path;
    for (int i = 0; i < count; ++i) {
        const double y = 20 + 257.0 * i / std::max(count - 1, 1);
        path.moveTo(10, y);
        path.cubicTo(70, y - 40, 140, y + 40, 200, y);
    }
    return path;
}

// The same circle that many times over, one path.
QPainterPath stackedCircles(int count, double radius)
{
    QPainterPath path;
    for (int i = 0; i < count; ++i)
        path.addEllipse(QPointF(105, 148), radius, radius);
    return path;
}

// Rows of small arches, each a Bézier curve 0.05 mm wide and 0.5 mm high, one after another (a page of them is a
// line of hundreds of thousands of curves, each under a pixel at 96 dpi).
QPainterPath arches(int count)
{
    QPainterPath path(QPointF(5, 5));
    for (int i = 0; i < count; ++i) {
        const double x = 5 + 0.05 * (i % 4'000), y = 5 + 1.8 * (i / 4'000);
        path.cubicTo(x + 0.01, y - 0.5, x + 0.04, y - 0.5, x + 0.05, y);
    }
    return path;
}

QPainterPath tenLines()
{
    QPainterPath path;
    for (int i = 0; i < 10; ++i) {
        path.moveTo(5, 15 + 28 * i);
        path.lineTo(205, 15 + 28 * i);
    }
    return path;
}

ofd::LineStyle lineStyle(double width, double miterLimit = ofd::LineStyle::kDefaultMiterLimit,
                         std::vector<double> dashes = {}, bool round = false)
{
    ofd::LineStyle style;
    style.width = width;
    style.miterLimit = miterLimit;
    style.dashPattern = std::move(dashes);
    if (round)
        style.cap = ofd::GraphicUnit::Cap::Round;
    return style;
}

QImage testPicture(int width, int height, bool noise)
{
    QImage picture(width, height, QImage::Format_RGB32);
    unsigned state = 1;
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            row[x] = noise ? 0xff000000u | (state >> 8) : qRgb(x % 256, y % 256, (x ^ y) % 256);
        }
    }
    return picture;
}

QByteArray encoded(const QImage &picture, const char *format, bool progressive = false)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, format);
    writer.setQuality(90);
    writer.setProgressiveScanWrite(progressive);
    writer.write(picture);
    return bytes;
}

struct Shape {
    std::string name;
    QSize page;
    std::function<void(ofd::QTRender &)> draw;
    // Whether Qt draws it whole too (not for calls that take Qt minutes whole: their price is the pieces'): "-".
    bool whole = true;
};

QTransform mm(const QSize &page)
{
    return QTransform::fromScale(page.width() / 210.0, page.height() / 297.0);
}

void printLine(const std::string &name, double price, double whole, double pieces)
{
    std::printf("%-74s %12.0f %12.0f %12.0f %7.2f %7.2f\n", name.c_str(), price, whole, pieces, price / whole,
                price / pieces);
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    int rounds = 3;
    std::string only;
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, std::atoi(argv[i + 1]));
        if (std::strcmp(argv[i], "--only") == 0)
            only = argv[i + 1];
    }

    const QSize a4 = a4At(96), a4print = a4At(300);
    const QImage picture = testPicture(800, 1100, false);
    std::vector<Shape> shapes;
    for (const int segments : {10, 100, 400}) {
        shapes.push_back({"zig-zag of " + std::to_string(segments) + " filled (aliased)", a4,
                          [=](ofd::QTRender &r) { r.fillPath(zigzag(a4, segments), qRgb(200, 0, 0), 0, 0); }});
        shapes.push_back({"zig-zag of " + std::to_string(segments) + " filled (antialiased)", a4,
                          [=](ofd::QTRender &r) { r.fillPath(zigzag(a4, segments), QBrush(Qt::darkGreen)); }});
        shapes.push_back({"zig-zag of " + std::to_string(segments) + " stroked 1.33 px", a4,
                          [=](ofd::QTRender &r) { r.drawPath(zigzag(a4, segments), 0, lineStyle(1.33)); }});
    }
    for (const QSize &page : {a4, a4print}) {
        const std::string at = page == a4 ? " at 96 dpi" : " at 300 dpi";
        shapes.push_back({"data line of 10,000 points, 0.2646 mm" + at, page, [=](ofd::QTRender &r) {
                              r.setMatrix(mm(page));
                              r.drawPath(dataLine(10'000), 0, lineStyle(0.2646));
                          }});
        shapes.push_back({"random walk of 50,000 points, 0.2646 mm" + at, page, [=](ofd::QTRender &r) {
                              r.setMatrix(mm(page));
                              r.drawPath(randomWalk(50'000), 0, lineStyle(0.2646));
                          }});
        shapes.push_back({"400 rings of Beziers, 0.2646 mm" + at, page, [=](ofd::QTRender &r) {
                              r.setMatrix(mm(page));
                              r.drawPath(rings(400), 0, lineStyle(0.2646));
                          }});
    }
    shapes.push_back({"1,000 miter spikes, limit 10,000, 1 mm", a4, [=](ofd::QTRender &r) {
                          r.setMatrix(mm(a4));
                          r.drawPath(spikes(1000), 0, lineStyle(1, 10'000));
                      }});
    shapes.push_back({"10 lines 26.5 mm wide, dashes of 0.13 mm", a4, [=](ofd::QTRender &r) {
                          r.setMatrix(mm(a4));
                          r.drawPath(tenLines(), 0, lineStyle(26.5, 4, {0.13, 0.13}));
                      }});
    shapes.push_back({"the same with round caps", a4, [=](ofd::QTRender &r) {
                          r.setMatrix(mm(a4));
                          r.drawPath(tenLines(), 0, lineStyle(26.5, 4, {0.13, 0.13}, true));
                      }});
    shapes.push_back({"10 lines 2 mm wide, dashes of 1 mm", a4, [=](ofd::QTRender &r) {
                          r.setMatrix(mm(a4));
                          r.drawPath(tenLines(), 0, lineStyle(2, 4, {1, 1}));
                      }});
    // Shapes that maps, drawings and forms hold, at their densest.
    shapes.push_back({"hairline hatch: zig-zag of 15,000 page-wide segments, 0.08 mm at 300 dpi", a4print,
                      [=](ofd::QTRender &r) {
                          r.setMatrix(mm(a4print));
                          r.drawPath(zigzag(QSize(210, 297), 15'000), 0, lineStyle(0.08));
                      }});
    shapes.push_back({"dashed zig-zag of 400 segments, 0.3 mm, dashes of 0.5 mm", a4, [=](ofd::QTRender &r) {
                          r.setMatrix(mm(a4));
                          r.drawPath(zigzag(QSize(210, 297), 400), 0, lineStyle(0.3, 4, {0.5, 0.5}));
                      }});
    shapes.push_back({"20 curves 5 mm wide, round-capped dashes of 0.3 mm", a4, [=](ofd::QTRender &r) {
                          r.setMatrix(mm(a4));
                          r.drawPath(curves(20), 0, lineStyle(5, 4, {0.3, 0.3}, true));
                      }});
    shapes.push_back({"the same curves at 300 dpi, in pieces only", a4print,
                      [=](ofd::QTRender &r) {
                          r.setMatrix(mm(a4print));
                          r.drawPath(curves(20), 0, lineStyle(5, 4, {0.3, 0.3}, true));
                      },
                      false});
    shapes.push_back({"scribble of 2,000 segments, 0.9 mm (3.4 px)", a4, [=](ofd::QTRender &r) {
                          r.setMatrix(mm(a4));
                          r.drawPath(scribble(2'000), 0, lineStyle(0.9));
                      }});
    shapes.push_back({"scribble of 10,000 segments, 0.9 mm (3.4 px), in pieces only", a4,
                      [=](ofd::QTRender &r) {
                          r.setMatrix(mm(a4));
                          r.drawPath(scribble(10'000), 0, lineStyle(0.9));
                      },
                      false});
    shapes.push_back({"2,000 identical circles 0.25 mm wide at 300 dpi", a4print, [=](ofd::QTRender &r) {
                          r.setMatrix(mm(a4print));
                          r.drawPath(stackedCircles(2'000, 40), 0, lineStyle(0.25));
                      }});
    shapes.push_back({"stroke of 1,000,000 segments 0.5 mm in a 60 mm square", a4, [=](ofd::QTRender &r) {
                          r.setMatrix(mm(a4));
                          r.drawPath(shortWalk(1'000'000, 60), 0, lineStyle(0.5));
                      }});
    for (const double width : {0.2, 0.5}) {
        shapes.push_back({"60,000 arches of Beziers, " + std::to_string(width).substr(0, 3) + " mm, in pieces only", a4,
                          [=](ofd::QTRender &r) {
                              r.setMatrix(mm(a4));
                              r.drawPath(arches(60'000), 0, lineStyle(width));
                          },
                          false});
    }
    // Fills whose edges each cross the whole page: every band holds every edge, which is stepped through every row.
    for (const double dpi : {96.0, 150.0, 300.0}) {
        const QSize page = a4At(dpi);
        for (const std::string kind : {"star", "near-horizontal", "near-vertical", "diagonal"}) {
            shapes.push_back({"even-odd " + kind + " of 100,001 page-crossing edges at " + std::to_string(int(dpi)) +
                                  " dpi, in pieces only",
                              page,
                              [=](ofd::QTRender &r) {
                                  r.fillPath(crossingEdges(page, 100'001, kind), QBrush(Qt::black));
                              },
                              false});
        }
    }
    for (const QSize &page : {a4, a4print}) {
        const std::string at = page == a4 ? " at 96 dpi" : " at 300 dpi";
        const QTransform fill = QTransform::fromScale(double(page.width()) / 800, double(page.height()) / 1100);
        QTransform turned;
        turned.translate(page.width() / 2.0, page.height() / 2.0)
            .rotate(17)
            .scale(page.width() / 600.0, page.width() / 600.0)
            .translate(-400, -550);
        shapes.push_back({"picture over the page" + at, page,
                          [=](ofd::QTRender &r) { r.drawImage(0, 0, fill, 1.0f, picture); }});
        shapes.push_back({"picture over the page at opacity 0.5" + at, page,
                          [=](ofd::QTRender &r) { r.drawImage(0, 0, fill, 0.5f, picture); }});
        shapes.push_back({"picture turned over the page" + at, page,
                          [=](ofd::QTRender &r) { r.drawImage(0, 0, turned, 1.0f, picture); }});
        shapes.push_back({"picture turned over the page at opacity 0.5" + at, page,
                          [=](ofd::QTRender &r) { r.drawImage(0, 0, turned, 0.5f, picture); }});
    }
    // A small picture turned and magnified over a page image at a printer's resolution (the crafted page of 500
    // pictures turned at Alpha 128), and the larger one over the same page.
    const QSize a4fine = a4At(600);
    const QImage small = testPicture(400, 400, false);
    for (const auto &[name, shown] : {std::pair<std::string, QImage>{"400 x 400 picture", small},
                                      std::pair<std::string, QImage>{"picture", picture}}) {
        QTransform turned;
        turned.translate(a4fine.width() / 2.0, a4fine.height() / 2.0)
            .rotate(17)
            .scale(1.4 * a4fine.height() / shown.width(), 1.4 * a4fine.height() / shown.width())
            .translate(-shown.width() / 2.0, -shown.height() / 2.0);
        shapes.push_back({name + " turned over the page at 600 dpi", a4fine,
                          [=](ofd::QTRender &r) { r.drawImage(0, 0, turned, 1.0f, shown); }});
        shapes.push_back({name + " turned over the page at opacity 0.5 at 600 dpi", a4fine,
                          [=](ofd::QTRender &r) { r.drawImage(0, 0, turned, 0.5f, shown); }});
    }

    std::printf("%-74s %12s %12s %12s %7s %7s\n", "call", "price (us)", "Qt (us)", "drawn (us)", "/Qt", "/drawn");
    for (const Shape &shape : shapes) {
        if (shape.name.find(only) == std::string::npos)
            continue;
        std::vector<double> price, whole, pieces;
        for (int round = 0; round < rounds; ++round) {
            // The page's own image format.
            QImage image(shape.page, ofd::QTRender::kPageFormat);
            image.fill(Qt::transparent);
            if (shape.whole) {
                ofd::QTRender plain;
                plain.paintOn(image);
                const double start = processSeconds();
                shape.draw(plain);
                whole.push_back((processSeconds() - start) * 1e6);
            }
            image.fill(Qt::transparent);
            ofd::RenderControl control;
            ofd::RenderMeter meter(control, ofd::RenderMeter::Units(1) << 50);
            ofd::QTRender metered;
            metered.paintOn(image);
            metered.setMeter(&meter);
            const double start = processSeconds();
            shape.draw(metered);
            pieces.push_back((processSeconds() - start) * 1e6);
            price.push_back(double(meter.spent()));
        }
        printLine(shape.name, median(price), whole.empty() ? NAN : median(whole), median(pieces));
    }

    // Decodes, priced by what a picture's decode is charged, beside the decoder's time; and the smooth reduction
    // of a decoded picture to a fifth of its side.
    const std::string reduction = "smooth reduction of a 5000 x 5000 picture to 1000 x 1000";
    if (!only.empty() && ("decode of a 5000 x 5000 PNG of noise, of a pattern, 3000 x 3000 PNG of 16-bit samples, "
                          "JPEG of noise, progressive JPEG at a quarter and an eighth of its side; " +
                          reduction).find(only) == std::string::npos)
        return 0;
    const QImage scan = testPicture(5000, 5000, true), form = testPicture(5000, 5000, false);
    const struct {
        const char *name;
        QByteArray bytes;
        bool jpeg;
    } decodes[] = {
        {"decode of a 5000 x 5000 PNG of noise", encoded(scan, "PNG"), false},
        {"decode of a 5000 x 5000 PNG of a pattern", encoded(form, "PNG"), false},
        // Past the image library's allocation limit at 5000 x 5000.
        {"decode of a 3000 x 3000 PNG of 16-bit samples",
         encoded(form.copy(0, 0, 3000, 3000).convertToFormat(QImage::Format_RGBX64), "PNG"), false},
        {"decode of a 5000 x 5000 JPEG", encoded(form, "JPEG"), true},
        {"decode of a 5000 x 5000 JPEG of noise", encoded(scan, "JPEG"), true},
        {"decode of a 5000 x 5000 progressive JPEG", encoded(form, "JPEG", true), true},
        {"decode of a 5000 x 5000 progressive JPEG of noise", encoded(scan, "JPEG", true), true},
    };
    for (const auto &d : decodes) {
        const std::vector<unsigned char> file(d.bytes.begin(), d.bytes.end());
        const ofd::PictureUtil::Header header = ofd::PictureUtil::headerOf(file);
        for (const int fraction : {1, 4, 8}) {
            const bool progressive = header.layout.coefficientBytes > 0;
            if ((fraction > 1 && !d.jpeg) || (fraction == 8 && !progressive) ||
                std::string(d.name).find(only) == std::string::npos)
                continue;
            std::vector<double> time;
            const QSize size = header.size / fraction;
            for (int round = 0; round < rounds; ++round) {
                ofd::PictureUtil::Source source(file, {});
                QImageReader reader(&source);
                reader.setScaledSize(size);
                const double start = processSeconds();
                reader.read();
                time.push_back((processSeconds() - start) * 1e6);
            }
            const double units = double(ofd::PagePictures::decodeUnits(header, size, double(d.bytes.size())));
            printLine(d.name + std::string(fraction == 4 ? " at a quarter of its side" : "") +
                          (fraction == 8 ? " at an eighth of its side" : ""),
                      units, median(time), median(time));
        }
    }
    if (reduction.find(only) == std::string::npos)
        return 0;
    std::vector<double> time;
    const QTransform shownSmaller = QTransform::fromScale(1000, 1000);
    for (int round = 0; round < rounds; ++round) {
        const double start = processSeconds();
        const QImage reduced = ofd::PictureUtil::reducedFor(form, shownSmaller);
        time.push_back((processSeconds() - start) * 1e6);
    }
    printLine(reduction, double(ofd::PagePictures::reductionUnits(form.size())), median(time), median(time));
    return 0;
}
