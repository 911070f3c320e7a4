#pragma once
// The decode of a JPEG whose coefficients come in several scans (progressive, or sequential with components in
// scans of their own). libjpeg reads every scan of such a file into the coefficients of the whole picture before
// it writes a row, and a few bytes of a scan may walk all its blocks: the bytes read say nothing of the work,
// so the decode asks whether to go on between the rows of blocks of every scan and between the rows it writes
// (libjpeg's progress monitor), and ends at the first no.

#include <cstddef>
#include <functional>

#include <QImage>
#include <QSize>

namespace ofd {

class JpegScans {
public:
    // The picture in `bytes`, reduced while decoded (a scaled inverse DCT of 1/2, 1/4 or 1/8) to no less than
    // `wanted` and then to `wanted` (invalid: decoded whole). goesOn (may be empty) is asked between rows;
    // once it says false the decode ends with a null picture and stopped() says so. A null picture too for a
    // malformed file, and for one that is not a grey or colour (YCbCr or RGB) JPEG, which read() tells.
    QImage decode(const unsigned char *bytes, std::size_t length, const QSize &wanted,
                  const std::function<bool()> &goesOn);
    bool stopped() const { return stoppedEarly; }
    // Whether the last file was one this decodes (its header read, its colours grey or colour), well formed or not.
    bool read() const { return known; }
    // The times goesOn was asked in the last decode.
    std::size_t looks() const { return asked; }

private:
    bool stoppedEarly = false;
    bool known = false;
    std::size_t asked = 0;
};

}  // namespace ofd
