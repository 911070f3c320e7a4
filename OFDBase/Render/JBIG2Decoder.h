#pragma once
// Bi-level JBIG2 pictures, which the image library cannot read: the whole file goes through jbig2dec, the
// first finished page is written as a 1-bit gray PNG in memory and loaded into a QImage.
//
// The data comes from documents, so the decoder refuses pages larger than its page limits before decoding
// and gives jbig2dec an allocator that fails once the decoding holds more than its memory limit.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QString>

struct _Jbig2Image;

namespace ofd {

// Bytes the PNG writer appends to.
struct MemoryBuffer {
    std::vector<unsigned char> data;
};

// Writes a decoded JBIG2 page as a 1-bit gray PNG (set bits black) into the buffer. 0 on success, 2 when
// the PNG writer cannot be created, 3 when its header information cannot, 4 when writing fails.
int jbig2_image_write_png_to_memory(_Jbig2Image *image, MemoryBuffer &buffer);

class JBIG2Decoder {
public:
    // What one decoding may use; the defaults suit scanned pages up to A3 at 1200 dpi.
    struct Limits {
        std::size_t maxMemoryBytes = std::size_t(256) << 20;
        std::uint32_t maxPageSide = 65535;
        std::uint64_t maxPagePixels = std::uint64_t(1) << 28;
    };

    JBIG2Decoder() = default;
    explicit JBIG2Decoder(const Limits &limits) : limits(limits) {}

    // True when the data starts with the eight-byte JBIG2 file header.
    static bool isJBIG2File(const QByteArray &data);
    static bool isJBIG2File(const QString &path);

    QImage decodeFromData(const QByteArray &data);
    QImage decodeFromFile(const QString &path);
    QImage decodeInternal(const QByteArray &data);
    bool isDecodeSuccessful() const { return success; }

private:
    bool pagesWithinLimits(const QByteArray &data) const;

    Limits limits;
    bool success = false;
};

}  // namespace ofd
