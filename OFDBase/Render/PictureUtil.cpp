/*
 * Fits pictures to the device pixels they will cover, and tells from a header what decoding would
 * take. The size rule lives in reducedSize alone: jpegDecodeSize gives it to a decoder that
 * shrinks as it goes, reducedFor applies it to pixels already decoded, so both roads agree.
 * headerOf reads the facts that decodableAt weighs against the image library's limit. Source feeds
 * a decoder the raw bytes and can cut it off midway.
 */
#include "Render/PictureUtil.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QLineF>
#include <QSizeF>

namespace ofd {

QImage PictureUtil::applyMask(const QImage &picture, const QImage &mask)
{
    if (mask.isNull() || picture.isNull())
        return picture;
    const QImage levels = mask.convertToFormat(QImage::Format_Grayscale8)
                              .scaled(picture.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    // ARGB32 is not premultiplied, so the alpha can be scaled below while the colours stay as they
    // are.
    QImage result = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < result.height(); ++y) {
        auto *row = reinterpret_cast<QRgb *>(result.scanLine(y));
        const uchar *level = levels.constScanLine(y);
        for (int x = 0; x < result.width(); ++x)
            row[x] = qRgba(qRed(row[x]), qGreen(row[x]), qBlue(row[x]), qAlpha(row[x]) * level[x] / 255);
    }
    return result;
}

namespace {

// The device pixels the placement's unit square covers each way; invalid when not finite or below a pixel.
QSizeF deviceSize(const QTransform &placement)
{
    // Lengths of the mapped edges, not a bounding box, so a turned picture measures the same as an
    // upright one.
    const QPointF origin = placement.map(QPointF(0, 0));
    const double width = QLineF(origin, placement.map(QPointF(1, 0))).length();
    const double height = QLineF(origin, placement.map(QPointF(0, 1))).length();
    if (!std::isfinite(width) || !std::isfinite(height) || width < 1 || height < 1)
        return QSizeF();
    return QSizeF(width, height);
}

}  // namespace

QSize PictureUtil::reducedSize(const QSize &size, const QTransform &placement)
{
    const QSizeF device = deviceSize(placement);
    // Both sides must exceed twice the device's: on 1000.4 x 700 device pixels a 3000 x 2000
    // picture becomes 1001 x 700, but 3000 x 1300 stays whole, as 1300 is under 1400.
    if (!device.isValid() || size.width() <= 2 * device.width() || size.height() <= 2 * device.height())
        return size;
    return QSize(int(std::ceil(device.width())), int(std::ceil(device.height())));
}

QSize PictureUtil::jpegDecodeSize(const QSize &size, const QTransform &placement)
{
    return reducedSize(size, placement);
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
    // Wraps the vector's memory without copying it, so the vector must outlive the reader.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    // A JPEG or PNG named by its signature spares the image library asking each of its decoders.
    QImageReader reader(&buffer, PictureLayout::formatOf(bytes));
    header.known = reader.canRead();
    if (!header.known)
        return header;
    header.format = reader.format();
    header.reducesWhileDecoding = header.format == "jpeg";
    header.size = reader.size();
    header.bitsPerPixel = int(QImage::toPixelFormat(reader.imageFormat()).bitsPerPixel());
    header.layout = PictureLayout::of(bytes);
    return header;
}

// Keeps only a pointer into the vector, which must outlive this device unchanged.
PictureUtil::Source::Source(const std::vector<unsigned char> &bytes, std::function<bool()> goesOn)
    : bytes(bytes.data()), length(bytes.size()), goesOn(std::move(goesOn))
{
    // Unbuffered: each piece the decoder reads is asked for here, at the position it reads from.
    open(QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 PictureUtil::Source::readData(char *target, qint64 maxSize)
{
    // A refusal is final: once set, goesOn is not asked again and each later read fails with -1,
    // unlike the 0 that marks the end of the bytes.
    if (refused || (goesOn && !goesOn())) {
        refused = true;
        return -1;
    }
    // QIODevice moves the position on by the count returned, so it is not advanced here.
    const qint64 at = pos();
    const qint64 count = std::min(maxSize, qint64(length) - at);
    if (count <= 0)
        return 0;
    std::memcpy(target, bytes + at, std::size_t(count));
    return count;
}

bool PictureUtil::Header::decodableAt(const QSize &decoded) const
{
    // The allocation limit is in megabytes; 0 is none.
    const double limit = double(QImageReader::allocationLimit()) * (1 << 20);
    // Worked out in double, as the product can pass an int. At a limit of 256, 10000 x 10000 at 32
    // bits takes 400,000,000 bytes against 268,435,456 and is refused; an unknown size or depth
    // passes.
    return !(limit > 0 && bitsPerPixel > 0 && decoded.isValid() &&
             double(decoded.width()) * decoded.height() * bitsPerPixel / 8 > limit);
}

}  // namespace ofd
