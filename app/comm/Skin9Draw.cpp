#include "Skin9Draw.h"

#include <algorithm>

#include <QPainter>

namespace {

enum Piece { LeftEdge, TopLeft, TopEdge, TopRight, RightEdge, BottomRight, BottomEdge, BottomLeft, Middle };

// QPixmap::copy of an empty rectangle copies the whole image: a border of width 0 must give no patch.
QPixmap cut(const QPixmap &pixmap, const QRect &piece)
{
    const QRect inside = piece & pixmap.rect();
    return inside.isEmpty() ? QPixmap() : pixmap.copy(inside);
}

// Splits `extent` into whole tiles of about `patch` each: the patch itself when it divides the extent,
// otherwise one tile more than fit whole, so that the tiles meet the far end without a gap.
qint64 tileCount(qint64 extent, int patch)
{
    if (patch <= 0)
        return 0;
    return extent % patch == 0 ? extent / patch : extent / patch + 1;
}

// `patch` stretched over `target`, drawn only where it meets `exposed`: the source is the part of the patch
// that lands there, so Qt scales no more than what shows.
void drawStretched(QPainter *painter, const QPixmap &patch, const QRect &target, const QRect &exposed)
{
    // A target below the borders has a negative extent: nothing to draw, however Qt would normalise it.
    if (patch.isNull() || target.isEmpty())
        return;
    const QRect shown = target & exposed;
    if (shown.isEmpty())
        return;
    const double sx = double(patch.width()) / target.width();
    const double sy = double(patch.height()) / target.height();
    const QRectF source((shown.x() - target.x()) * sx, (shown.y() - target.y()) * sy, shown.width() * sx,
                        shown.height() * sy);
    painter->drawPixmap(QRectF(shown), patch, source);
}

// `patch` repeated from the top-left corner of `target`, drawn only where it meets `exposed`.
void drawTiled(QPainter *painter, const QPixmap &patch, const QRect &target, const QRect &exposed)
{
    if (patch.isNull() || target.isEmpty())
        return;
    const QRect shown = target & exposed;
    if (shown.isEmpty())
        return;
    const QPoint phase((shown.x() - target.x()) % patch.width(), (shown.y() - target.y()) % patch.height());
    painter->drawTiledPixmap(shown, patch, phase);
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
    m_centre = cut(pixmap, pieces[Middle]);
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

void Grid9PainterImpl::fill(QPainter *painter, const QPixmap &patch, const QRect &target, const QRect &exposed,
                            bool stretch) const
{
    if (stretch)
        drawStretched(painter, patch, target, exposed);
    else
        drawTiled(painter, patch, target, exposed);
}

void Grid9PainterImpl::fillCentreOneWay(QPainter *painter, const QRect &target, const QRect &exposed,
                                        bool stretchHeight) const
{
    const QRect shown = target.isEmpty() ? QRect() : target & exposed;
    if (m_centre.isNull() || shown.isEmpty())
        return;
    const qint64 extent = stretchHeight ? target.width() : target.height();
    const qint64 count = tileCount(extent, stretchHeight ? m_centre.width() : m_centre.height());
    // Only the tiles that meet the exposed part: tile i spans extent * i / count to extent * (i + 1) / count.
    const qint64 from = stretchHeight ? shown.left() - target.left() : shown.top() - target.top();
    const qint64 to = stretchHeight ? shown.right() + 1 - target.left() : shown.bottom() + 1 - target.top();
    const qint64 first = std::max<qint64>(0, from * count / extent - 1);
    const qint64 last = std::min<qint64>(count, to * count / extent + 2);
    for (qint64 i = first; i < last; ++i) {
        const int start = int(extent * i / count), end = int(extent * (i + 1) / count);
        const QRect tile = stretchHeight ? QRect(target.x() + start, target.y(), end - start, target.height())
                                         : QRect(target.x(), target.y() + start, target.width(), end - start);
        drawStretched(painter, m_centre, tile, exposed);
    }
}

void Grid9PainterImpl::paint(QPainter *painter, const QRect &rect, const QRect &exposed, Centre centre) const
{
    if (!rect.intersects(exposed))
        return;
    const QList<QRect> r = calculateNinePatchRects(rect);
    painter->save();
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Corners keep their own size; below the borders they overlap rather than shrink.
    for (const auto &[patch, piece] : {std::pair{&m_topLeft, TopLeft}, {&m_topRight, TopRight},
                                       {&m_bottomRight, BottomRight}, {&m_bottomLeft, BottomLeft}})
        drawStretched(painter, *patch, r[piece], exposed);
    fill(painter, m_leftEdge, r[LeftEdge], exposed, m_stretchSides);
    fill(painter, m_rightEdge, r[RightEdge], exposed, m_stretchSides);
    fill(painter, m_topEdge, r[TopEdge], exposed, m_stretchTopBottom);
    fill(painter, m_bottomEdge, r[BottomEdge], exposed, m_stretchTopBottom);
    // The side flag stretches heights (as it does for the side edges), the top-and-bottom flag widths.
    if (centre == Centre::Painted && m_stretchSides == m_stretchTopBottom)
        fill(painter, m_centre, r[Middle], exposed, m_stretchSides);
    else if (centre == Centre::Painted)
        fillCentreOneWay(painter, r[Middle], exposed, m_stretchSides);
    painter->restore();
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
    paint(painter, rect, rect, Centre::Painted);
}

void Skin9Draw::paint(QPainter *painter, const QRect &rect, const QRect &exposed, Centre centre) const
{
    if (m_impl && painter)
        m_impl->paint(painter, rect, exposed, centre);
}
