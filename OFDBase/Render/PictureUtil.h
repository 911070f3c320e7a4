#pragma once
// Preparing decoded pictures for drawing.

#include <functional>
#include <vector>

#include <QByteArray>
#include <QIODevice>
#include <QImage>
#include <QSize>
#include <QTransform>

#include "Render/PictureLayout.h"

namespace ofd {

class PictureUtil {
public:
    // The picture with the mask's gray levels as its opacity (white opaque, black transparent); the mask is
    // stretched to the picture's size. A null mask leaves the picture as it is.
    static QImage applyMask(const QImage &picture, const QImage &mask);
    // The picture reduced, smoothly, to about the device pixels it covers when placement maps its unit square
    // to the device and it has more than twice as many pixels each way; otherwise the picture itself.
    static QImage reducedFor(const QImage &picture, const QTransform &placement);
    // The size a picture of `size` pixels is reduced to for the placement (see reducedFor); `size` itself when
    // it is not reduced.
    static QSize reducedSize(const QSize &size, const QTransform &placement);
    // The size a JPEG of `size` pixels is decoded at for the placement: its reducedSize. Its decoder reduces by
    // halves as it decodes and the rest of the way smoothly; asked for a size above half its own, it decodes whole
    // and smooths all of it, which costs more than the decode (a 10-megapixel photo: about twice), on top of the
    // draw's own scaling. So a picture shown at more than half its size is decoded whole and scaled once, by
    // the draw.
    static QSize jpegDecodeSize(const QSize &size, const QTransform &placement);

    // The most a picture's decoder may hold beside the pixels it gives (a JPEG's coefficients of the whole
    // picture: about 85 megapixels of a colour photo).
    static constexpr double kMostHeldBytes = double(256 << 20);

    // What a picture's header tells before it is decoded.
    struct Header {
        bool known = false;                 // the image library reads the format (else JBIG2 or nothing)
        QByteArray format;                  // the image library's name of it ("png", "jpeg"), empty when unknown
        bool reducesWhileDecoding = false;  // a JPEG: decoded straight at a reduced size when asked
        QSize size;                         // invalid when the header does not say
        int bitsPerPixel = 0;               // of the decoded picture; 0 when the header does not say
        PictureLayout layout;               // what the decoder holds and does beyond the pixels
        // Whether the image library would decode it at that size: it refuses pictures whose pixels take more
        // than its allocation limit.
        bool decodableAt(const QSize &decoded) const;
        // Whether the decoder would hold more than kMostHeldBytes beside the pixels it gives, at any size.
        bool holdsTooMuch() const { return layout.coefficientBytes > kMostHeldBytes; }
    };
    static Header headerOf(const std::vector<unsigned char> &bytes);

    // Picture bytes as a decoder reads them, piece by piece. Where `goesOn` is given it is asked before each
    // piece; once it says no the decoder reads nothing more and ends within the piece it has (a decoder reads a
    // few kilobytes at a time, and one piece of a picture of one colour can decode to megabytes). Not a
    // QBuffer: the JPEG decoder takes a QBuffer's bytes all at once and would never read again.
    class Source : public QIODevice {
    public:
        Source(const std::vector<unsigned char> &bytes, std::function<bool()> goesOn);
        // `goesOn` said no: the decoder was stopped.
        bool stopped() const { return refused; }
        qint64 size() const override { return qint64(length); }

    protected:
        qint64 readData(char *data, qint64 maxSize) override;
        qint64 writeData(const char *, qint64) override { return -1; }

    private:
        const unsigned char *bytes;
        std::size_t length;
        std::function<bool()> goesOn;
        bool refused = false;
    };
};

}  // namespace ofd
