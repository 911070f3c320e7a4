#pragma once
// What decoding a picture file makes its decoder hold and do beyond the pixels it gives, read from the file's
// own headers before any decoding starts.
//
// A JPEG whose coefficients come in several scans (progressive, or sequential with components in scans of
// their own) is decoded by the image library into a coefficient array of the whole picture, 128 bytes for every
// 8 x 8 block of every component, whatever size it is asked to give: a 30000 x 30000 grey picture holds 1.8 GB
// to be shown 1 mm wide. Every scan walks the blocks of its components, and giving the pixels walks them all once
// more. Its markers are found with memchr over the file, each byte read once. A PNG costs more a pixel with 16
// bits a sample and when interlaced (its seven passes are put together afterwards).

#include <cstddef>
#include <vector>

namespace ofd {

struct PictureLayout {
    // JPEG: the coefficient array of the whole picture, 0 when it is decoded a row of blocks at a time.
    double coefficientBytes = 0;
    // JPEG kept whole: the blocks its scans walk, each scan its components' blocks, and the read-out once more.
    double blockPasses = 0;
    int scans = 0;
    // PNG
    int bitsPerSample = 0;
    bool interlaced = false;

    // The layout of a JPEG or PNG file; all zero for another format or where the headers end short.
    static PictureLayout of(const std::vector<unsigned char> &bytes);
    // "jpeg" or "png", the image library's names, for a file that starts with that format's signature; else "".
    static const char *formatOf(const std::vector<unsigned char> &bytes);
    static PictureLayout ofJpeg(const unsigned char *data, std::size_t size);
    static PictureLayout ofPng(const unsigned char *data, std::size_t size);
};

}  // namespace ofd
