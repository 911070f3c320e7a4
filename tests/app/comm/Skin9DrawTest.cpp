// Nine-patch painting: corners keep their size, edges and centre stretch or repeat, and a paint draws only the
// part exposed, from the part of each patch that lands there.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "PaintRecorder.h"
#include "Skin9Draw.h"

using marvane::test::PaintRecorder;

namespace {

constexpr int kSide = 30;
// Uneven borders catch a piece cut from, or drawn into, the wrong place.
constexpr int L = 4, T = 6, R = 8, B = 3;

// Every pixel of the source tells where it came from: red = 8 x, green = 8 y.
QRgb sourcePixel(int x, int y)
{
    return qRgb(x * 8, y * 8, 0x40);
}

QPixmap source()
{
    QImage image(kSide, kSide, QImage::Format_ARGB32);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x)
            image.setPixel(x, y, sourcePixel(x, y));
    }
    return QPixmap::fromImage(image);
}

QImage paintInto(const Skin9Draw &skin, const QSize &size, const QRect &target)
{
    QImage out(size, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    skin.paint(&painter, target);
    painter.end();
    return out;
}

QImage paintInto(const Skin9Draw &skin, const QSize &size)
{
    return paintInto(skin, size, QRect(QPoint(0, 0), size));
}

// The four corners of `out` equal the source's, pixel for pixel.
void expectCornersKept(const QImage &out)
{
    const int w = out.width(), h = out.height();
    for (int y = 0; y < T; ++y) {
        for (int x = 0; x < L; ++x)
            ASSERT_EQ(out.pixel(x, y), sourcePixel(x, y)) << x << "," << y;
        for (int x = 0; x < R; ++x)
            ASSERT_EQ(out.pixel(w - R + x, y), sourcePixel(kSide - R + x, y));
    }
    for (int y = 0; y < B; ++y) {
        for (int x = 0; x < L; ++x)
            ASSERT_EQ(out.pixel(x, h - B + y), sourcePixel(x, kSide - B + y));
        for (int x = 0; x < R; ++x)
            ASSERT_EQ(out.pixel(w - R + x, h - B + y), sourcePixel(kSide - R + x, kSide - B + y));
    }
}

}  // namespace

TEST(Skin9Draw, NinePatchRectanglesOfATarget)
{
    const Grid9PainterImpl grid(source(), L, T, R, B, true, true);
    const QList<QRect> r = grid.calculateNinePatchRects(QRect(10, 20, 100, 50));
    const QList<QRect> expected = {
        QRect(10, 26, 4, 41),  QRect(10, 20, 4, 6),   QRect(14, 20, 88, 6),
        QRect(102, 20, 8, 6),  QRect(102, 26, 8, 41), QRect(102, 67, 8, 3),
        QRect(14, 67, 88, 3),  QRect(10, 67, 4, 3),   QRect(14, 26, 88, 41),
    };
    EXPECT_EQ(r, expected);
}

TEST(Skin9Draw, TargetOfTheImagesSizeReproducesItForEveryFlagPair)
{
    const QImage original = source().toImage().convertToFormat(QImage::Format_ARGB32);
    for (const auto &[sides, topBottom] : {std::pair{true, true}, {false, false}, {true, false}, {false, true}}) {
        const Skin9Draw skin(source(), L, T, R, B, sides, topBottom);
        EXPECT_EQ(paintInto(skin, QSize(kSide, kSide)), original) << sides << topBottom;
    }
}

TEST(Skin9Draw, BothFlagsStretchEdgesAndCentreButKeepCornersAndBorderHeights)
{
    const Skin9Draw skin(source(), L, T, R, B, true, true);
    const QImage out = paintInto(skin, QSize(2 * kSide, kSide));
    expectCornersKept(out);
    // The top and bottom borders keep their height: their rows still come from the source's same rows.
    for (int x : {L, kSide, 2 * kSide - R - 1}) {
        EXPECT_EQ(qGreen(out.pixel(x, T - 1)), 8 * (T - 1)) << x;
        EXPECT_EQ(qGreen(out.pixel(x, kSide - 1)), 8 * (kSide - 1)) << x;
        EXPECT_EQ(qGreen(out.pixel(x, T)), 8 * T) << x;
    }
    // The centre spreads over the new width: its middle shows the source's middle columns.
    const int middleRed = qRed(out.pixel(kSide, kSide / 2));
    EXPECT_NEAR(middleRed, 8 * ((L + kSide - R) / 2), 16);
}

TEST(Skin9Draw, NeitherFlagRepeatsEdgesAndCentreFromTheLeft)
{
    const Skin9Draw skin(source(), L, T, R, B, false, false);
    const QImage out = paintInto(skin, QSize(2 * kSide + 7, 2 * kSide + 5));
    expectCornersKept(out);
    const int edgeWidth = kSide - L - R, edgeHeight = kSide - T - B;
    for (int k : {0, 5, edgeWidth, edgeWidth + 3, 2 * edgeWidth + 1}) {
        EXPECT_EQ(out.pixel(L + k, 1), sourcePixel(L + k % edgeWidth, 1)) << k;                    // top edge
        EXPECT_EQ(out.pixel(L + k, out.height() - 1), sourcePixel(L + k % edgeWidth, kSide - 1)) << k;  // bottom
        EXPECT_EQ(out.pixel(L + k, T + 2), sourcePixel(L + k % edgeWidth, T + 2)) << k;             // centre
    }
    for (int k : {0, edgeHeight, edgeHeight + 4})
        EXPECT_EQ(out.pixel(1, T + k), sourcePixel(1, T + k % edgeHeight)) << k;                    // left edge
}

TEST(Skin9Draw, OneFlagStretchesTheCentreOneWayAndTilesItTheOther)
{
    const int centreWidth = kSide - L - R, centreHeight = kSide - T - B;
    {
        // The side flag stretches heights: at the source's height, twice as wide, the centre repeats sideways.
        const Skin9Draw skin(source(), L, T, R, B, true, false);
        const QImage out = paintInto(skin, QSize(kSide + centreWidth, kSide));
        for (int k : {0, 3, centreWidth, centreWidth + 3})
            EXPECT_EQ(out.pixel(L + k, T + 2), sourcePixel(L + k % centreWidth, T + 2)) << k;
    }
    {
        // The top-and-bottom flag stretches widths: twice as high, the centre repeats downwards.
        const Skin9Draw skin(source(), L, T, R, B, false, true);
        const QImage out = paintInto(skin, QSize(kSide, kSide + centreHeight));
        for (int k : {0, 2, centreHeight, centreHeight + 2})
            EXPECT_EQ(out.pixel(L + 3, T + k), sourcePixel(L + 3, T + k % centreHeight)) << k;
    }
    {
        // Whole tiles fill an extent the patch does not divide: no stripe is left unpainted.
        const Skin9Draw skin(source(), L, T, R, B, true, false);
        const QImage out = paintInto(skin, QSize(kSide + centreWidth / 2, kSide));
        for (int x = L; x < out.width() - R; ++x)
            EXPECT_EQ(qAlpha(out.pixel(x, T + 2)), 255) << x;
    }
}

TEST(Skin9Draw, TargetBelowTheBordersDrawsOnlyTheOverlappingCorners)
{
    const Skin9Draw skin(source(), 5, 5, 5, 5, true, true);
    const QImage out = paintInto(skin, QSize(6, 6));
    // Corners are drawn top-left, top-right, bottom-right, bottom-left: the last one wins where they overlap.
    EXPECT_EQ(out.pixel(0, 0), sourcePixel(0, 0));
    EXPECT_EQ(out.pixel(5, 0), sourcePixel(kSide - 1, 0));
    EXPECT_EQ(out.pixel(5, 5), sourcePixel(kSide - 1, kSide - 1));
    EXPECT_EQ(out.pixel(0, 5), sourcePixel(0, kSide - 1));
    EXPECT_EQ(out.pixel(4, 5), sourcePixel(4, kSide - 1));
}

TEST(Skin9Draw, ZeroBordersAndNoImage)
{
    // A border of width 0 has no patch (copying an empty piece must not take the whole image).
    const Skin9Draw centreOnly(source(), 0, 0, 0, 0, true, true);
    const QImage out = paintInto(centreOnly, QSize(kSide, kSide));
    EXPECT_EQ(out, source().toImage().convertToFormat(QImage::Format_ARGB32));

    const Skin9Draw empty;
    const QImage blank = paintInto(empty, QSize(20, 20));
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x)
            ASSERT_EQ(qAlpha(blank.pixel(x, y)), 0);
    }
    empty.paint(nullptr, QRect(0, 0, 5, 5));  // no painter: nothing happens
}

TEST(Skin9Draw, PageShadowIsASoftBorderAroundThePage)
{
    const QPixmap shadow(QStringLiteral(":/Skin/shadow"));
    ASSERT_FALSE(shadow.isNull());
    const Skin9Draw skin(shadow, 5, 5, 5, 5, true, true);
    const QRect page(20, 20, 160, 260);
    QImage out(200, 300, QImage::Format_ARGB32);
    out.fill(Qt::transparent);
    QPainter painter(&out);
    skin.paint(&painter, page.adjusted(-5, -5, 5, 5));
    painter.fillRect(page, Qt::white);  // the page itself, as the canvas draws it over its shadow
    painter.end();

    // Along each side the shade darkens towards the page and is gone 5 pixels out; the same all along.
    const auto alpha = [&](int x, int y) { return qAlpha(out.pixel(x, y)); };
    for (int y : {40, 150, 260}) {
        EXPECT_EQ(alpha(14, y), 0) << y;
        EXPECT_GT(alpha(19, y), 0) << y;
        EXPECT_GT(alpha(19, y), alpha(16, y)) << y;
        EXPECT_GT(alpha(180, y), alpha(183, y)) << y;
        EXPECT_EQ(alpha(19, y), alpha(19, 150)) << y;
    }
    for (int x : {40, 100, 160}) {
        EXPECT_GT(alpha(x, 19), alpha(x, 16)) << x;
        EXPECT_GT(alpha(x, 280), alpha(x, 283)) << x;
        EXPECT_EQ(alpha(x, 285), 0) << x;
    }
    // The corners are rounded off: fainter than the sides at the same distance from the page.
    EXPECT_LT(alpha(16, 16), alpha(16, 150));
    EXPECT_LT(alpha(183, 283), alpha(183, 150));
    EXPECT_EQ(out.pixel(100, 150), qRgb(255, 255, 255));
}

namespace {

// The largest difference of one channel between two images of one size.
int largestDifference(const QImage &a, const QImage &b)
{
    int largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            largest = std::max({largest, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    }
    return largest;
}

}  // namespace

// A window repaints in pieces (the paint event's rectangles): the pieces painted apart, each clipped as the
// window clips it, make the picture painted whole.
TEST(Skin9Draw, ExposedPiecesPaintedApartMakeTheWholeForEveryFlagPair)
{
    const QSize size(3 * kSide + 7, 2 * kSide + 5);
    const QRect target = QRect(QPoint(0, 0), size).adjusted(2, 1, -3, -2);
    for (const auto &[sides, topBottom] : {std::pair{true, true}, {false, false}, {true, false}, {false, true}}) {
        const Skin9Draw skin(source(), L, T, R, B, sides, topBottom);
        const QImage whole = paintInto(skin, size, target);
        QImage pieces(size, QImage::Format_ARGB32);
        pieces.fill(Qt::transparent);
        QPainter painter(&pieces);
        // Uneven cuts, some through a corner, some through an edge or the centre.
        const int xs[] = {0, 3, 17, 50, size.width()}, ys[] = {0, 5, 29, size.height()};
        for (int i = 0; i + 1 < int(std::size(xs)); ++i) {
            for (int j = 0; j + 1 < int(std::size(ys)); ++j) {
                const QRect exposed(QPoint(xs[i], ys[j]), QPoint(xs[i + 1] - 1, ys[j + 1] - 1));
                painter.setClipRect(exposed);
                skin.paint(&painter, target, exposed, Skin9Draw::Centre::Painted);
            }
        }
        painter.end();
        // Stretched patches are sampled smoothly at fractions of a pixel: a piece may round one step apart.
        EXPECT_LE(largestDifference(pieces, whole), 2) << sides << topBottom;
    }
}

// The page shadow at 6400 %: a target of tens of thousands of pixels, of which a window shows 800 x 600. The
// paint hands Qt only the patches themselves, each over no more than the window, with a number of draws
// that follows the window, and with the centre left to the caller nothing inside the page.
TEST(Skin9Draw, AHugeTargetDrawsOnlyTheExposedPartFromThePatchesThemselves)
{
    const QRect page(0, 0, 50800, 71800);
    const QRect target = page.adjusted(-L, -T, R, B);
    const QSize window(800, 600);
    struct Case {
        const char *name;
        QPoint at;
        bool anything;  // whether the window shows any of the shadow
    };
    const Case cases[] = {
        {"top-left corner", {-400, -300}, true},
        {"left edge", {-400, 30000}, true},
        {"bottom edge", {20000, 71800 - 300}, true},
        {"inside the page", {20000, 30000}, false},
        {"right of everything", {60000, 0}, false},
    };
    for (const auto &[sides, topBottom] : {std::pair{true, true}, {false, false}, {true, false}, {false, true}}) {
        const Skin9Draw skin(source(), L, T, R, B, sides, topBottom);
        for (const Case &c : cases) {
            const QRect exposed(c.at, window);
            for (const auto centre : {Skin9Draw::Centre::Covered, Skin9Draw::Centre::Painted}) {
                PaintRecorder recorder(target.size());
                QPainter painter(&recorder);
                skin.paint(&painter, target, exposed, centre);
                painter.end();
                SCOPED_TRACE(testing::Message() << c.name << " " << sides << topBottom << " " << int(centre));
                for (const PaintRecorder::Picture &picture : recorder.pictures) {
                    EXPECT_LE(picture.size.width(), kSide);
                    EXPECT_LE(picture.size.height(), kSide);
                    EXPECT_TRUE(QRectF(exposed).contains(picture.target)) << picture.target.x() << ","
                                                                          << picture.target.y();
                    if (centre == Skin9Draw::Centre::Covered) {
                        EXPECT_FALSE(picture.target.intersects(QRectF(page)));
                    }
                }
                // Eight border pieces, and the centre's tiles across the window when one way is tiled.
                EXPECT_LE(recorder.pictures.size(), 9 + 800 / (kSide - L - R) + 3);
                if (centre == Skin9Draw::Centre::Covered) {
                    EXPECT_EQ(!recorder.pictures.isEmpty(), c.anything);
                }
            }
        }
    }
}
