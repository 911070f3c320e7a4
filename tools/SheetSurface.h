#pragma once
// What a laid-out sheet is drawn on: a painter (the preview, a printer) or a PDF file of page images. Places
// are in the surface's device pixels, from the top left of its printable area.
#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QRectF>

class QPainter;

// An image compressed as a baseline JPEG: what a PDF file stores as it is.
struct JpegImage {
    QByteArray data;     // empty: not compressed
    int width = 0;
    int height = 0;
    bool gray = false;   // one component; three otherwise

    // The image compressed at the quality Qt's PDF device uses, so that both outputs look alike; an image
    // whose every pixel is gray is stored with one component. Safe on any thread.
    static JpegImage compress(const QImage &image);
};

class SheetSurface {
public:
    virtual ~SheetSurface() = default;
    virtual void fillWhite(const QRect &sheet) = 0;
    // The image scaled into `place`; `jpeg` is the same image already compressed, or empty.
    virtual void drawImage(const QRectF &place, const QImage &image, const JpegImage &jpeg) = 0;
    // A gray outline of the rectangle, `width` device pixels wide.
    virtual void drawFrame(const QRect &rect, double width) = 0;
    virtual double dotsPerInch() const = 0;
};

// A surface over a painter that is already active.
class PainterSurface : public SheetSurface {
public:
    explicit PainterSurface(QPainter &painter) : m_painter(painter) {}
    void fillWhite(const QRect &sheet) override;
    void drawImage(const QRectF &place, const QImage &image, const JpegImage &jpeg) override;
    void drawFrame(const QRect &rect, double width) override;
    double dotsPerInch() const override;

private:
    QPainter &m_painter;
};
