// Radial shadings drawn as the family of circles between the start and the end circle: each pixel is
// compared with a reference that walks the circles themselves. Pages are 100 x 50 mm drawn at 2 pixels per
// millimetre; the colours run from yellow to blue.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>

#include <QColor>
#include <QTransform>

#include "Render/RadialShading.h"
#include "RenderFixtures.h"
#include "basicStructure/CT_Shading.h"

using marvane::test::layer;
using marvane::test::OpenedPage;
using marvane::test::RenderPackage;

namespace {

const QSize kImageSize(200, 100);
const double kPixelsPerMillimetre = 2;
const QRgb kYellow = qRgb(255, 255, 0), kBlue = qRgb(0, 0, 255);

struct Circles {
    double x0, y0, r0;
    double x1, y1, r1;
};

struct Shading {
    Circles circles;
    bool extendStart;
    bool extendEnd;
    QTransform ctm;  // from the shading's space to the page's

    double radiusAt(double t) const { return circles.r0 + t * (circles.r1 - circles.r0); }
    // How far the point lies outside the circle of t: 0 where the circle passes through it.
    double outside(const QPointF &point, double t) const
    {
        const double x = circles.x0 + t * (circles.x1 - circles.x0), y = circles.y0 + t * (circles.y1 - circles.y0);
        return std::hypot(point.x() - x, point.y() - y) - radiusAt(t);
    }
};

// The t of the last circle through the point, found by walking the circles from the last one back (finely
// near the two given ones, in growing steps beyond) until one passes the point: no equation solved.
std::optional<double> lastCircleThrough(const Shading &shading, const QPointF &point)
{
    const double far = 1000;
    double lowest = shading.extendStart ? -far : 0, highest = shading.extendEnd ? far : 1;
    const double radiusStep = shading.circles.r1 - shading.circles.r0;
    if (radiusStep > 0)
        lowest = std::max(lowest, -shading.circles.r0 / radiusStep);
    if (radiusStep < 0)
        highest = std::min(highest, -shading.circles.r0 / radiusStep);
    if (lowest > highest)
        return std::nullopt;
    auto next = [](double t) {
        if (t > 4)
            return t / 1.1;
        if (t > -3)
            return t - 1.0 / 64;
        return t * 1.1;
    };
    double upper = highest, upperOutside = shading.outside(point, upper);
    if (upperOutside == 0)
        return upper;
    while (upper > lowest) {
        const double lower = std::max(lowest, next(upper)), lowerOutside = shading.outside(point, lower);
        if ((lowerOutside <= 0) != (upperOutside <= 0)) {
            double below = lower, above = upper;
            for (int i = 0; i < 60; ++i) {
                const double middle = (below + above) / 2;
                ((shading.outside(point, middle) <= 0) == (lowerOutside <= 0) ? below : above) = middle;
            }
            return (below + above) / 2;
        }
        upper = lower;
        upperOutside = lowerOutside;
    }
    return std::nullopt;
}

QRgb colourAt(double t)
{
    const double share = std::clamp(t, 0.0, 1.0);
    auto channel = [share](int from, int to) { return int(std::lround(from + (to - from) * share)); };
    return qRgb(channel(qRed(kYellow), qRed(kBlue)), channel(qGreen(kYellow), qGreen(kBlue)),
                channel(qBlue(kYellow), qBlue(kBlue)));
}

// What the page must show: each pixel centre's colour, transparent where no circle passes.
QImage reference(const Shading &shading)
{
    QImage image(kImageSize, QImage::Format_ARGB32);
    const QTransform pageToShading = shading.ctm.inverted();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QPointF page((x + 0.5) / kPixelsPerMillimetre, (y + 0.5) / kPixelsPerMillimetre);
            const std::optional<double> t = lastCircleThrough(shading, pageToShading.map(page));
            image.setPixel(x, y, t ? colourAt(*t) : 0);
        }
    return image;
}

QImage rendered(const Shading &shading)
{
    const Circles &c = shading.circles;
    const QTransform &m = shading.ctm;
    std::ostringstream object;
    object << R"(<ofd:PathObject ID="9" Boundary="0 0 100 50" Stroke="false" Fill="true" CTM=")" << m.m11() << ' '
           << m.m12() << ' ' << m.m21() << ' ' << m.m22() << ' ' << m.dx() << ' ' << m.dy() << R"("><ofd:FillColor>)"
           << R"(<ofd:RadialShd StartPoint=")" << c.x0 << ' ' << c.y0 << R"(" StartRadius=")" << c.r0
           << R"(" EndPoint=")" << c.x1 << ' ' << c.y1 << R"(" EndRadius=")" << c.r1 << R"(" Extend=")"
           << (shading.extendStart ? 1 : 0) + (shading.extendEnd ? 2 : 0) << R"(">)"
           << R"(<ofd:Segment Position="0"><ofd:Color Value="255 255 0"/></ofd:Segment>)"
           << R"(<ofd:Segment Position="1"><ofd:Color Value="0 0 255"/></ofd:Segment></ofd:RadialShd></ofd:FillColor>)";
    // A square large enough to cover the page under any of the matrices used.
    const QRectF square = m.inverted().mapRect(QRectF(0, 0, 100, 50)).adjusted(-1, -1, 1, 1);
    object << "<ofd:AbbreviatedData>M " << square.left() << ' ' << square.top() << " L " << square.right() << ' '
           << square.top() << " L " << square.right() << ' ' << square.bottom() << " L " << square.left() << ' '
           << square.bottom() << " C</ofd:AbbreviatedData></ofd:PathObject>";
    RenderPackage package;
    package.content = layer(object.str());
    return OpenedPage(package).render(kImageSize);
}

int largestChannelGap(QRgb one, QRgb other)
{
    return std::max({std::abs(qRed(one) - qRed(other)), std::abs(qGreen(one) - qGreen(other)),
                     std::abs(qBlue(one) - qBlue(other)), std::abs(qAlpha(one) - qAlpha(other))});
}

// Whether the reference changes sharply around the pixel (an edge of the area or a circle drawn over
// others), where antialiasing may give either side or a blend. The image's own border counts, as what lies
// beyond it is not known.
bool nearEdge(const QImage &image, int x, int y)
{
    if (x == 0 || y == 0 || x + 1 == image.width() || y + 1 == image.height())
        return true;
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            if (largestChannelGap(image.pixel(x, y), image.pixel(x + dx, y + dy)) > 24)
                return true;
        }
    return false;
}

// Pixels away from edges whose colour or coverage differs from the reference; the first few are described.
int mismatches(const QImage &image, const QImage &expected, std::string &described)
{
    int count = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x) {
            if (nearEdge(expected, x, y))
                continue;
            const QRgb got = image.pixel(x, y), want = expected.pixel(x, y);
            const bool differs = qAlpha(want) == 0 ? qAlpha(got) != 0 : largestChannelGap(got, want) > 8;
            if (differs && ++count <= 5)
                described += " (" + std::to_string(x) + "," + std::to_string(y) + ") got " +
                             QColor::fromRgba(got).name(QColor::HexArgb).toStdString() + " want " +
                             QColor::fromRgba(want).name(QColor::HexArgb).toStdString() + ";";
        }
    return count;
}

}  // namespace

TEST(RadialShadingPixels, EachPointTakesTheColourOfTheLastCircleThroughIt)
{
    const struct {
        const char *name;
        Circles circles;
    } cases[] = {
        {"start inside end", {45, 25, 5, 50, 25, 22}},
        {"end inside start", {50, 25, 22, 55, 25, 5}},
        {"apart, growing", {20, 25, 5, 70, 25, 25}},
        {"apart, start larger", {20, 25, 25, 70, 25, 5}},
        {"overlapping", {35, 25, 10, 55, 25, 15}},
        {"equal radii", {20, 25, 8, 70, 25, 8}},
        {"start a point", {20, 20, 0, 65, 28, 15}},
        {"end a point", {40, 25, 15, 70, 30, 0}},
        {"one centre", {50, 25, 0, 50, 25, 20}},
        {"start on the end circle, inside it", {30, 25, 0, 50, 25, 20}},
    };
    for (const auto &c : cases)
        for (const int extend : {0, 1, 2, 3}) {
            const Shading shading{c.circles, (extend & 1) != 0, (extend & 2) != 0, QTransform()};
            std::string described;
            EXPECT_LE(mismatches(rendered(shading), reference(shading), described), 4)
                << c.name << ", Extend " << extend << ":" << described;
        }
}

TEST(RadialShadingPixels, CirclesFollowTheObjectsMatrix)
{
    // Turned and squeezed: the circles become ellipses on the page.
    const QTransform ctm(0.8, 0.3, -0.6, 0.5, 50, 25);
    for (const int extend : {0, 3}) {
        const Shading shading{{-30, 0, 6, 20, 5, 20}, (extend & 1) != 0, (extend & 2) != 0, ctm};
        std::string described;
        EXPECT_LE(mismatches(rendered(shading), reference(shading), described), 4)
            << "Extend " << extend << ":" << described;
    }
}

TEST(RadialShadingPixels, BandsDrawnApartMatchTheWhole)
{
    // A large area is worked out band by band: the edges at a band's border are smoothed alike.
    ofd::CT_RadialShd shading;
    shading.startX = 20, shading.startY = 25, shading.startRadius = 5;
    shading.endX = 70, shading.endY = 25, shading.endRadius = 25;
    const ofd::RadialShading circles(shading, {{0, QColor(kYellow)}, {1, QColor(kBlue)}});
    const QTransform deviceToObject = QTransform::fromScale(1 / kPixelsPerMillimetre, 1 / kPixelsPerMillimetre);
    const QImage whole = circles.draw(QRect(QPoint(0, 0), kImageSize), deviceToObject);
    for (const int border : {11, 50, 63}) {
        const QImage upper = circles.draw(QRect(0, 0, kImageSize.width(), border), deviceToObject);
        const QImage lower =
            circles.draw(QRect(0, border, kImageSize.width(), kImageSize.height() - border), deviceToObject);
        EXPECT_EQ(upper, whole.copy(0, 0, kImageSize.width(), border)) << border;
        EXPECT_EQ(lower, whole.copy(0, border, kImageSize.width(), kImageSize.height() - border)) << border;
    }
}
