#pragma once
// A paint device that draws nothing and keeps what a painter hands it, in device coordinates: the pictures
// drawn (pixmaps and images, with their size and the rectangle they cover) and the bounds of every fill,
// line and path. A test renders a widget into it (QWidget::render) to see how much a paint asks of Qt: a
// picture made during the paint reaches the device, and so does a rectangle that Qt would have to clip.
//
// The painter's transform is applied; its clip is not (the recorded bounds are what was asked, before Qt
// cuts it).

#include <QList>
#include <QPaintDevice>
#include <QRectF>
#include <QSize>

#include <memory>

namespace marvane::test {

class PaintRecorder : public QPaintDevice {
public:
    struct Picture {
        QSize size;        // of the whole pixmap or image handed over
        QRectF target;     // where it is drawn
        qint64 cacheKey = 0;
    };

    explicit PaintRecorder(QSize size);
    ~PaintRecorder() override;

    QPaintEngine *paintEngine() const override;

    QList<Picture> pictures;  // pixmaps, tiled pixmaps and images, in the order drawn
    QList<QRectF> shapes;     // bounds of rectangles, lines, polygons, paths, text and points drawn

    // The largest picture handed over (by area), leaving out those with the given cache key.
    QSize largestPicture(qint64 exceptCacheKey = 0) const;
    // The union of every target and shape.
    QRectF bounds() const;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSize _size;
    std::unique_ptr<Engine> _engine;
};

}  // namespace marvane::test
