#include "Render/PictureUtil.h"

#include <cmath>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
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

PictureUtil::Header PictureUtil::headerOf(const std::vector<unsigned char> &bytes)
{
    Header header;
    if (bytes.empty())
        return header;
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    header.known = reader.canRead();
    if (!header.known)
        return header;
    header.reducesWhileDecoding = reader.format() == "jpeg";
    header.size = reader.size();
    header.bitsPerPixel = int(QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel());
    return header;
}

bool PictureUtil::Header::decodableAt(const QSize &decoded) const
{
    // The allocation limit is in megabytes; 0 is none.
    const double limit = double(QImageReader::allocationLimit()) * (1 << 20);
    return !(limit > 0 && bitsPerPixel > 0 && decoded.isValid() &&
             double(decoded.width()) * decoded.height() * bitsPerPixel / 8 > limit);
}

}  // namespace ofd
