#pragma once

#include <memory>

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QRect>

class QPainter;

// The nine patches of a bordered image and the rectangle arithmetic that places them. The image is cut
// once; painting draws the corners at their own size, each edge stretched or repeated along its length only,
// and the centre both ways. Only what lies in the exposed rectangle is drawn, and every patch is drawn from
// the part of it that lands there: a paint costs what it shows, however large the target, and makes no
// pixmap of its own.
class Grid9PainterImpl
{
public:
    // Whether the centre is drawn: a caller that covers it (the page over its shadow) saves the work.
    enum class Centre { Painted, Covered };

    Grid9PainterImpl(const QPixmap &pixmap, int left, int top, int right, int bottom, bool stretchSides,
                     bool stretchTopBottom);

    // The nine rectangles of `rect`: left edge, top-left, top edge, top-right, right edge, bottom-right,
    // bottom edge, bottom-left, centre. Rectangles of a target smaller than its borders have no area.
    QList<QRect> calculateNinePatchRects(const QRect &rect) const;

    void paint(QPainter *painter, const QRect &rect, const QRect &exposed, Centre centre) const;

private:
    // Draws an edge or the centre: stretched to the rectangle, or repeated from its top-left corner.
    void fill(QPainter *painter, const QPixmap &patch, const QRect &target, const QRect &exposed,
              bool stretch) const;
    // The centre when exactly one flag is set: full size along the stretched direction, whole tiles along
    // the other.
    void fillCentreOneWay(QPainter *painter, const QRect &target, const QRect &exposed, bool stretchHeight) const;

    int m_left;
    int m_top;
    int m_right;
    int m_bottom;
    bool m_stretchSides;
    bool m_stretchTopBottom;
    QPixmap m_leftEdge;
    QPixmap m_topLeft;
    QPixmap m_topEdge;
    QPixmap m_topRight;
    QPixmap m_rightEdge;
    QPixmap m_bottomLeft;
    QPixmap m_bottomEdge;
    QPixmap m_bottomRight;
    QPixmap m_centre;
};

// Paints a bordered image into a rectangle of any size without distorting its corners (the page shadow:
// ":/Skin/shadow" with 5-pixel borders around each page). An object made without an image paints nothing.
class Skin9Draw : public QObject
{
    Q_OBJECT
public:
    using Centre = Grid9PainterImpl::Centre;

    explicit Skin9Draw(QObject *parent = nullptr);
    Skin9Draw(const QPixmap &pixmap, int left, int top, int right, int bottom, bool stretchSides,
              bool stretchTopBottom);
    ~Skin9Draw() override;

    // The whole image over `rect`.
    void paint(QPainter *painter, const QRect &rect) const;
    // Only the part of it inside `exposed` (the paint event's rectangle, in the painter's coordinates).
    void paint(QPainter *painter, const QRect &rect, const QRect &exposed, Centre centre) const;

private:
    std::unique_ptr<Grid9PainterImpl> m_impl;  // null without an image
};
