#include "Render/PictureUtil.h"

#include <cmath>

#include <QLineF>

namespace ofd {

QImage PictureUtil::applyMask(const QImage &picture, const QImage &mask)
{
    if (mask.isNull() || picture.isNull())
        return picture;
    const QImage levels = mask.convertToFormat(QImage::Format_Grayscale8)
                              .scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(result.scanLine(y));
        const uchar *level = levels.constScanLine(y);
        for (int x = 0; x < result.width(); ++x)
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), qAlpha(row[x]) * level[x] / 255);
    }
    return result;
}

QSize PictureUtil::reducedSize(const QSize &size, const QTransform &placement)
{
    const QPointF origin = placement.map(QPointF(0, 0));
    const double deviceWidth = QLineF(origin, placement.map(QPointF(1, 0))).length();
    const double deviceHeight = QLineF(origin, placement.map(QPointF(0, 1))).length();
    if (!std::isfinite(deviceWidth) || !std::isfinite(deviceHeight) || deviceWidth < 1 || deviceHeight < 1)
        return size;
    if (size.width() <= 2 * deviceWidth || size.height() <= 2 * deviceHeight)
        return size;
    return QSize(int(std::ceil(deviceWidth)), int(std::ceil(deviceHeight)));
}

QImage PictureUtil::reducedFor(const QImage &picture, const QTransform &placement)
{
    const QSize size = reducedSize(picture.size(), placement);
    if (size == picture.size())
        return picture;
    return picture.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

}  // namespace ofd
