#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QWidget>

namespace UiCtrl {

// The soft shadow around the kit's frameless windows. One small shadow image is made when the widget is
// built and cut into a nine-grid; each paint stretches the eight border pieces over the widget and leaves
// the centre to the window's root widget, so painting does no per-pixel work.
class ShadowWidget : public QWidget
{
    Q_OBJECT

public:
    // An image cut into nine pieces whose corners keep their size and whose edges stretch.
    class Skin9GridImage
    {
    public:
        void clear();
        // Keeps a copy of the image and cuts it at the corner point; false when the point does not fit.
        bool setImage(const QImage &image, QPoint corner);
        // Fills dst[0..8] (row order: top-left, top, top-right, left, centre, ...) with src cut at the
        // corner point; false, with dst untouched, unless the point lies inside the first half each way.
        static bool splitRect(const QRect &src, QPoint corner, QRect *dst, int count);
        // Draws the eight border pieces stretched over the target; nothing when the target is too small.
        void drawBorder(QPainter *painter, QRect target) const;

    private:
        QImage m_image;
        QRect m_rects[9];
    };

    explicit ShadowWidget(int shadowWidth, QWidget *parent = nullptr);
    ~ShadowWidget() override;

    // Takes effect at the next paint; nothing repaints on its own.
    void setShadowVisible(bool visible);
    int shadowWidth() const { return m_shadowWidth; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Skin9GridImage *m_gridImage;
    int m_shadowWidth;
    bool m_shadowVisible = true;
};

// The square shadow image for a shadow of width w: (2w + 10) pixels a side, black with an alpha that grows
// toward the window, rounded corners, and with a border width above 0 a frame around the window area
// (#448AFF when active, else #A5A5A5).
QImage MuMakeShadowImage(int shadowWidth, bool active, int borderWidth);

}  // namespace UiCtrl
