#include "SheetSurface.h"

#include "InkBands.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include <QBuffer>
#include <QImageWriter>
#include <QPainter>

namespace {

// The image as gray levels when every pixel is gray, else a null image. One pass: a page of black text is
// gray throughout and stored with one component instead of three.
QImage grayLevels(const QImage &image)
{
    const int width = image.width();
    const int height = image.height();
    QImage gray(width, height, QImage::Format_Grayscale8);
    if (gray.isNull())
        return gray;
    for (int y = 0; y < height; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *out = gray.scanLine(y);
        int x = 0;
#ifdef __SSE2__
        // Sixteen pixels a step: red against green and green against blue, and the blue bytes packed.
        const __m128i low = _mm_set1_epi32(0xff);
        const __m128i channels = _mm_set1_epi32(0xffff);
        __m128i differences = _mm_setzero_si128();
        for (; x + 16 <= width; x += 16) {
            __m128i quarters[4];
            for (int quarter = 0; quarter < 4; ++quarter) {
                const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + x + 4 * quarter));
                differences = _mm_or_si128(
                    differences, _mm_and_si128(_mm_xor_si128(pixels, _mm_srli_epi32(pixels, 8)), channels));
                quarters[quarter] = _mm_and_si128(pixels, low);
            }
            const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(quarters[0], quarters[1]),
                                                   _mm_packs_epi32(quarters[2], quarters[3]));
            _mm_storeu_si128(reinterpret_cast<__m128i *>(out + x), bytes);
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi8(differences, _mm_setzero_si128())) != 0xffff)
            return QImage();
#endif
        quint32 differs = 0;
        for (; x < width; ++x) {
            const QRgb pixel = in[x];
            differs |= (pixel ^ (pixel >> 8)) & 0xffff;  // red, green and blue alike
            out[x] = uchar(pixel);
        }
        if (differs != 0)
            return QImage();
    }
    return gray;
}

}  // namespace

JpegImage JpegImage::compress(const QImage &image)
{
    JpegImage jpeg;
    if (image.isNull())
        return jpeg;
    // Whatever is transparent is paper.
    QImage opaque = image;
    if (image.hasAlphaChannel()) {
        // Both forms of ARGB32 are laid on paper as they are (a page render comes premultiplied).
        const bool argb = ink::kindOf(image) != ink::PixelKind::Opaque;
        const QImage source = argb ? image : image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        opaque = QImage(image.size(), QImage::Format_RGB32);  // rows of exactly width pixels
        if (opaque.isNull())
            return jpeg;
        ink::copyBandsOnPaper(source, {source.rect()}, reinterpret_cast<QRgb *>(opaque.bits()));
    } else if (image.format() != QImage::Format_RGB32) {
        opaque = image.convertToFormat(QImage::Format_RGB32);
    }
    const QImage gray = grayLevels(opaque);
    jpeg.gray = !gray.isNull();
    QBuffer buffer(&jpeg.data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(94);
    if (!writer.write(jpeg.gray ? gray : opaque)) {
        jpeg.data.clear();
        return jpeg;
    }
    jpeg.width = image.width();
    jpeg.height = image.height();
    return jpeg;
}

// ---- painter ----

void PainterSurface::fillWhite(const QRect &sheet)
{
    m_painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    m_painter.fillRect(sheet, Qt::white);
}

void PainterSurface::drawImage(const QRectF &place, const QImage &image, const JpegImage &)
{
    m_painter.drawImage(place, image, QRectF(image.rect()));
}

void PainterSurface::drawFrame(const QRect &rect, double width)
{
    m_painter.save();
    m_painter.setPen(QPen(QBrush(Qt::gray), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(rect);
    m_painter.restore();
}

double PainterSurface::dotsPerInch() const
{
    return m_painter.device() != nullptr ? m_painter.device()->logicalDpiX() : 96.0;
}

