/*
 * Builds a translucent frameless window whose border is a pre-rendered shadow. The constructor
 * gets an image from MuMakeShadowImage(), and Skin9GridImage copies it and stores nine source
 * rectangles. Each paint with the shadow visible cuts the widget's rectangle with the same
 * splitRect(), so source and target pieces pair up by index.
 */
#include "ShadowWidget.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

namespace UiCtrl {

void ShadowWidget::Skin9GridImage::clear()
{
    if (!m_image.isNull())
        m_image = QImage();
}

bool ShadowWidget::Skin9GridImage::setImage(const QImage &image, QPoint corner)
{
    clear();
    m_image = image.copy();
    return splitRect(QRect(0, 0, m_image.width(), m_image.height()), corner, m_rects, 9);
}

bool ShadowWidget::Skin9GridImage::splitRect(const QRect &src, QPoint corner, QRect *dst, int)
{
    const int left = src.left(), top = src.top();
    const int right = src.right() + 1, bottom = src.bottom() + 1;
    const int width = right - left, height = bottom - top;
    // The halves are integer: corner 11 needs a width of at least 24, since 23 / 2 is 11 and is
    // refused.
    if (corner.x() <= 0 || corner.y() <= 0 || corner.x() >= width / 2 || corner.y() >= height / 2)
        return false;
    // Left and top pieces are corner + 1 wide or high, the right and bottom ones corner; their last column
    // or row lies one past the rectangle, which keeps the pieces the same size in source and target.
    const int x[4] = {left, left + corner.x(), right - corner.x(), right};
    // With src 30 x 30 and corner 11 the cuts are 0, 11, 19, 30, so the columns cover 0-11, 12-19
    // and 20-30: 12, 8 and 11 pixels wide.
    const int y[4] = {top, top + corner.y(), bottom - corner.y(), bottom};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const int l = col == 0 ? x[0] : x[col] + 1;
            const int t = row == 0 ? y[0] : y[row] + 1;
            dst[row * 3 + col] = QRect(QPoint(l, t), QPoint(x[col + 1], y[row + 1]));
        }
    }
    return true;
}

void ShadowWidget::Skin9GridImage::drawBorder(QPainter *painter, QRect target) const
{
    // The source starts at 0, so the first piece's right and bottom edges equal the corner given
    // to setImage(). Rectangles never filled give -1 here, which splitRect() refuses, so nothing
    // is drawn.
    const QPoint corner(m_rects[0].right(), m_rects[0].bottom());
    QRect pieces[9];
    if (!splitRect(target, corner, pieces, 9))
        return;
    for (int i = 0; i < 9; ++i) {
        if (i == 4)
            continue;  // the centre belongs to the window's own background
        painter->drawImage(QRectF(pieces[i]), m_image, QRectF(m_rects[i]));
    }
}

// The corner is one more than the shadow width, and the image side is 2w + 10, so the cut stays
// inside the first half: for width 10, 11 is below 15. The grid image is no QObject; the
// destructor must delete it.
ShadowWidget::ShadowWidget(int shadowWidth, QWidget *parent)
    : QWidget(parent)
    , m_gridImage(new Skin9GridImage)
    , m_shadowWidth(shadowWidth)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_MouseTracking);
    m_gridImage->setImage(MuMakeShadowImage(shadowWidth, false, 0), QPoint(shadowWidth + 1, shadowWidth + 1));
}

ShadowWidget::~ShadowWidget()
{
    delete m_gridImage;
}

void ShadowWidget::setShadowVisible(bool visible)
{
    m_shadowVisible = visible;
}

void ShadowWidget::paintEvent(QPaintEvent *event)
{
    if (!m_shadowVisible) {
        QWidget::paintEvent(event);
        return;
    }
    QPainter painter(this);
    m_gridImage->drawBorder(&painter, rect());
}

namespace {

// The shadow's alpha j steps into it: grows slowly, then steeply near the window; k is 4.8 at the step
// that equals the shadow width, 4.0 elsewhere. Only the low 8 bits are kept.
int shadowAlpha(int j, int w, bool steep)
{
    const double k = steep ? 4.8 : 4.0;
    const double value = std::fabs(k * j * (1.0 - std::cos(double(j) / w * 3.14 * 0.5)));
    return int(static_cast<long long>(value) & 0xFF);
}

}  // namespace

// Works in layers, each painting over the last: opaque black, side bands, top and bottom bands,
// corners, then the optional frame. The order matters because the corner squares overlap the ends
// of the bands.
QImage MuMakeShadowImage(int w, bool active, int borderWidth)
{
    const int S = 2 * w + 10;
    QImage image(S, S, QImage::Format_ARGB32);
    image.fill(Qt::black);
    auto set = [&image](int x, int y, int alpha) { image.setPixel(x, y, qRgba(0, 0, 0, alpha)); };
    auto alpha = [w](int j) { return shadowAlpha(j, w, j == w); };

    for (int y = w; y <= S - w - 1; ++y) {
        for (int x = 0; x <= w - 1; ++x)
            set(x, y, alpha(x));
        // Counts from the far edge, so the outermost column gets step 1, while the left band
        // starts at step 0.
        for (int x = S - w - 1; x <= S - 1; ++x)
            set(x, y, alpha(S - x));
    }
    if (w < S - w) {
        for (int x = w; x <= S - w - 1; ++x) {
            for (int y = 0; y <= w - 1; ++y)
                set(x, y, alpha(y));
            for (int y = S - w - 1; y <= S - 1; ++y)
                set(x, y, alpha(S - y));
        }
    }

    // Corners: alpha by the distance from each corner square's centre, painted over the bands.
    const int n = w + 3;
    auto corner = [&](int x0, int y0, bool fromRight, bool fromBottom) {
        for (int y = y0; y < y0 + n; ++y) {
            for (int x = x0; x < x0 + n; ++x) {
                const int dx = fromRight ? x - (S - n) : n - x;
                const int dy = fromBottom ? y - (S - n) : n - y;
                // Capping the distance at n keeps the step from going negative. For w = 10 the
                // outermost pixel is 18 away, capped to 13, and gets step 0; a distance of 3 gives
                // step 10, the shadow width.
                const int d = std::min(n, int(std::sqrt(double(dx * dx + dy * dy))));
                const int g = w + 3 - d;
                set(x, y, shadowAlpha(g, w, d == 3));
            }
        }
    };
    corner(0, 0, false, false);
    corner(S - n, 0, true, false);
    corner(0, S - n, false, true);
    corner(S - n, S - n, true, true);

    if (borderWidth > 0) {
        const QRgb frame = active ? qRgb(0x44, 0x8A, 0xFF) : qRgb(0xA5, 0xA5, 0xA5);
        // The frame grows outward from the window area into the shadow, so borderWidth must not
        // exceed w or the pixels fall outside the image.
        for (int i = 0; i < borderWidth; ++i) {
            for (int y = w - 1; y <= S - w; ++y) {
                image.setPixel(w - 1 - i, y, frame);
                image.setPixel(S - w + i, y, frame);
            }
            for (int x = w; x <= S - w - 1; ++x) {
                image.setPixel(x, w - 1 - i, frame);
                image.setPixel(x, S - w + i, frame);
            }
        }
    }
    return image;
}

}  // namespace UiCtrl
