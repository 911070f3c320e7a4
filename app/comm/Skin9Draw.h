#pragma once

#include <memory>

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QSize>

class QPainter;

// The nine patches of a bordered image and the rectangle arithmetic that places them. The image is cut
// once; painting draws the corners at their own size and fills the edges and the centre.
class Grid9PainterImpl
{
public:
    Grid9PainterImpl(const QPixmap &pixmap, int left, int top, int right, int bottom, bool stretchSides,
                     bool stretchTopBottom);

    // The nine rectangles of `rect`: left edge, top-left, top edge, top-right, right edge, bottom-right,
    // bottom edge, bottom-left, centre. Rectangles of a target smaller than its borders have no area.
    QList<QRect> calculateNinePatchRects(const QRect &rect) const;
    // `pixmap` scaled to `size`, aspect ratio ignored, smooth.
    QPixmap scalePixmap(const QPixmap &pixmap, const QSize &size) const;

    void paint(QPainter *painter, const QRect &rect) const;

private:
    // Draws an edge or the centre: stretched to the rectangle, or repeated from its top-left corner.
    void fill(QPainter *painter, const QPixmap &patch, const QRect &target, bool stretch) const;
    // The centre when exactly one flag is set: full size along the stretched direction, whole tiles along
    // the other.
    void fillCentreOneWay(QPainter *painter, const QRect &target, bool stretchHeight) const;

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
    explicit Skin9Draw(QObject *parent = nullptr);
    Skin9Draw(const QPixmap &pixmap, int left, int top, int right, int bottom, bool stretchSides,
              bool stretchTopBottom);
    ~Skin9Draw() override;

    void paint(QPainter *painter, const QRect &rect) const;

private:
    std::unique_ptr<Grid9PainterImpl> m_impl;  // null without an image
};
