// Polygons filled in spans without antialiasing: the pixels Qt's own fill without antialiasing paints under either
// rule, whatever crosses a row many times, reaches beyond the image or is painted a band at a time; and the work it
// is priced at follows the crossings of the rows, not their square.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include "Render/QTRender.h"
#include "Render/SpanFill.h"

using ofd::SpanFill;

namespace {

const QSize kSize(300, 240);

// A closed star of that many points (odd) around (150, 120), each joined to the one half way round.
QPolygonF star(int points, double radius)
{
    QPolygonF star;
    for (int i = 0; i < points; ++i) {
        const double angle = 6.283185307179586 * double((std::int64_t(i) * (points / 2)) % points) / points + 0.1;
        star << QPointF(150 + radius * std::cos(angle), 120 + radius * std::sin(angle));
    }
    return star;
}

QImage background()
{
    QImage image(kSize, ofd::QTRender::kPageFormat);
    image.fill(qRgb(0, 255, 0));
    return image;
}

qint64 differing(const QImage &a, const QImage &b)
{
    qint64 count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

}  // namespace

TEST(SpanFill, FillsThePixelsQtFillsWithoutAntialiasing)
{
    const struct {
        const char *name;
        QList<QPolygonF> polygons;
        qint64 most;  // pixels apart: Qt places a crossing in 1/65536 of a pixel
    } cases[] = {
        {"a triangle", {QPolygonF({QPointF(10.3, 5.2), QPointF(280.7, 60.1), QPointF(90.5, 230.9)})}, 0},
        {"a star of 11 points", {star(11, 100)}, 0},
        {"a star of 201 points", {star(201, 110)}, 20},
        {"two squares over one another, one turning the other way",
         {QPolygonF({QPointF(20, 20), QPointF(200, 20), QPointF(200, 200), QPointF(20, 200)}),
          QPolygonF({QPointF(100.5, 100.5), QPointF(100.5, 230.5), QPointF(280.5, 230.5), QPointF(280.5, 100.5)})},
         0},
        {"a polygon reaching beyond every side",
         {QPolygonF({QPointF(-50, -40), QPointF(400, 10), QPointF(150, 300), QPointF(-20, 200)})}, 0},
    };
    for (const auto &c : cases) {
        for (const Qt::FillRule rule : {Qt::WindingFill, Qt::OddEvenFill}) {
            const std::string name = std::string(c.name) + (rule == Qt::WindingFill ? ", non-zero" : ", odd-even");
            QImage expected = background();
            {
                QPainterPath path;
                path.setFillRule(rule);
                for (const QPolygonF &polygon : c.polygons) {
                    path.addPolygon(polygon);
                    path.closeSubpath();
                }
                QPainter painter(&expected);
                painter.fillPath(path, QColor(0, 0, 160));
            }
            // Drawn in bands of 7 rows, each into a layer laid over the page as the renderer lays it.
            QImage drawn = background();
            SpanFill spans(c.polygons, rule);
            for (int top = 0; top < kSize.height(); top += 7) {
                const int bottom = std::min(top + 7, kSize.height());
                QImage layer(kSize.width(), bottom - top, ofd::QTRender::kPageFormat);
                layer.fill(Qt::transparent);
                spans.paintRows(top, bottom, layer, QPoint(0, top), qPremultiply(qRgb(0, 0, 160)));
                QPainter(&drawn).drawImage(QPoint(0, top), layer);
            }
            EXPECT_LE(differing(drawn, expected), c.most) << name;
        }
    }
}

// The price follows the crossings: a star of 2,001 points crosses each row about 2,000 times and costs about a
// hundred times one of 21 points, not ten thousand times (Qt's insertion in order); a row no edge reaches costs
// only its pixels.
TEST(SpanFill, IsPricedByTheCrossingsOfItsRows)
{
    const SpanFill many({star(2'001, 110)}, Qt::WindingFill), few({star(21, 110)}, Qt::WindingFill);
    const double manyCrossings = many.crossings(20, 220), fewCrossings = few.crossings(20, 220);
    EXPECT_NEAR(manyCrossings / fewCrossings, 2'000.0 / 20, 15);
    const double ratio = many.rowsTime(20, 220, 300) / few.rowsTime(20, 220, 300);
    EXPECT_GT(ratio, 30);
    EXPECT_LT(ratio, 300);
    EXPECT_EQ(many.crossings(0, 5), 0);
    EXPECT_NEAR(many.rowsTime(0, 5, 300), 5 * 300 * SpanFill::kMicrosPerPixel, 1e-9);
}
