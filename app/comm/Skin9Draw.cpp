#include "Skin9Draw.h"

#include <QPainter>

namespace {

enum Piece { LeftEdge, TopLeft, TopEdge, TopRight, RightEdge, BottomRight, BottomEdge, BottomLeft, Centre };

// QPixmap::copy of an empty rectangle copies the whole image: a border of width 0 must give no patch.
QPixmap cut(const QPixmap &pixmap, const QRect &piece)
{
    const QRect inside = piece & pixmap.rect();
    return inside.isEmpty() ? QPixmap() : pixmap.copy(inside);
}

// Splits `extent` into whole tiles of about `patch` each: the patch itself when it divides the extent,
// otherwise one tile more than fit whole, so that the tiles meet the far end without a gap.
int tileCount(int extent, int patch)
{
    if (patch <= 0)
        return 0;
    return extent % patch == 0 ? extent / patch : extent / patch + 1;
}

}  // namespace

Grid9PainterImpl::Grid9PainterImpl(const QPixmap &pixmap, int left, int top, int right, int bottom,
                                   bool stretchSides, bool stretchTopBottom)
    : m_left(left), m_top(top), m_right(right), m_bottom(bottom), m_stretchSides(stretchSides),
      m_stretchTopBottom(stretchTopBottom)
{
    const QList<QRect> pieces = calculateNinePatchRects(pixmap.rect());
    m_leftEdge = cut(pixmap, pieces[LeftEdge]);
    m_topLeft = cut(pixmap, pieces[TopLeft]);
    m_topEdge = cut(pixmap, pieces[TopEdge]);
    m_topRight = cut(pixmap, pieces[TopRight]);
    m_rightEdge = cut(pixmap, pieces[RightEdge]);
    m_bottomLeft = cut(pixmap, pieces[BottomLeft]);
    m_bottomEdge = cut(pixmap, pieces[BottomEdge]);
    m_bottomRight = cut(pixmap, pieces[BottomRight]);
    m_centre = cut(pixmap, pieces[Centre]);
}

QList<QRect> Grid9PainterImpl::calculateNinePatchRects(const QRect &rect) const
{
    const int x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    const int L = m_left, T = m_top, R = m_right, B = m_bottom;
    return {
        QRect(x, y + T, L, h - T - B),
        QRect(x, y, L, T),
        QRect(x + L, y, w - L - R, T),
        QRect(x + w - R, y, R, T),
        QRect(x + w - R, y + T, R, h - T - B),
        QRect(x + w - R, y + h - B, R, B),
        QRect(x + L, y + h - B, w - L - R, B),
        QRect(x, y + h - B, L, B),
        QRect(x + L, y + T, w - L - R, h - T - B),
    };
}

QPixmap Grid9PainterImpl::scalePixmap(const QPixmap &pixmap, const QSize &size) const
{
    return pixmap.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

void Grid9PainterImpl::fill(QPainter *painter, const QPixmap &patch, const QRect &target, bool stretch) const
{
    if (patch.isNull() || target.isEmpty())
        return;
    if (stretch)
        painter->drawPixmap(target.topLeft(), scalePixmap(patch, target.size()));
    else
        painter->drawTiledPixmap(target, patch);
}

void Grid9PainterImpl::fillCentreOneWay(QPainter *painter, const QRect &target, bool stretchHeight) const
{
    if (m_centre.isNull() || target.isEmpty())
        return;
    const int extent = stretchHeight ? target.width() : target.height();
    const int count = tileCount(extent, stretchHeight ? m_centre.width() : m_centre.height());
    for (int i = 0; i < count; ++i) {
        const int from = extent * i / count, to = extent * (i + 1) / count;
        const QRect tile = stretchHeight ? QRect(target.x() + from, target.y(), to - from, target.height())
                                         : QRect(target.x(), target.y() + from, target.width(), to - from);
        painter->drawPixmap(tile.topLeft(), scalePixmap(m_centre, tile.size()));
    }
}

void Grid9PainterImpl::paint(QPainter *painter, const QRect &rect) const
{
    const QList<QRect> r = calculateNinePatchRects(rect);
    // Corners keep their own size; below the borders they overlap rather than shrink.
    const std::pair<const QPixmap *, Piece> corners[] = {
        {&m_topLeft, TopLeft}, {&m_topRight, TopRight}, {&m_bottomRight, BottomRight}, {&m_bottomLeft, BottomLeft}};
    for (const auto &[patch, piece] : corners) {
        if (!patch->isNull())
            painter->drawPixmap(r[piece], *patch);
    }
    fill(painter, m_leftEdge, r[LeftEdge], m_stretchSides);
    fill(painter, m_rightEdge, r[RightEdge], m_stretchSides);
    fill(painter, m_topEdge, r[TopEdge], m_stretchTopBottom);
    fill(painter, m_bottomEdge, r[BottomEdge], m_stretchTopBottom);
    // The side flag stretches heights (as it does for the side edges), the top-and-bottom flag widths.
    if (m_stretchSides == m_stretchTopBottom)
        fill(painter, m_centre, r[Centre], m_stretchSides);
    else
        fillCentreOneWay(painter, r[Centre], m_stretchSides);
}

Skin9Draw::Skin9Draw(QObject *parent) : QObject(parent) {}

Skin9Draw::Skin9Draw(const QPixmap &pixmap, int left, int top, int right, int bottom, bool stretchSides,
                     bool stretchTopBottom)
    : m_impl(std::make_unique<Grid9PainterImpl>(pixmap, left, top, right, bottom, stretchSides, stretchTopBottom))
{
}

Skin9Draw::~Skin9Draw() = default;

void Skin9Draw::paint(QPainter *painter, const QRect &rect) const
{
    if (m_impl && painter)
        m_impl->paint(painter, rect);
}
