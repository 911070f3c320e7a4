#include "Render/PictureLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ofd {

namespace {

constexpr double kBytesPerBlock = 64 * 2;  // 64 coefficients of 16 bits

bool isFrameMarker(unsigned char code)
{
    // SOF0-3, 5-7, 9-11, 13-15: DHT, JPG and DAC sit among them.
    return code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC;
}

bool isProgressiveFrame(unsigned char code)
{
    return code == 0xC2 || code == 0xC6 || code == 0xCA || code == 0xCE;
}

unsigned readU16(const unsigned char *at)
{
    return unsigned(at[0]) << 8 | at[1];
}

std::uint32_t readU32(const unsigned char *at)
{
    return std::uint32_t(readU16(at)) << 16 | readU16(at + 2);
}

struct Component {
    int id = 0;
    double blocks = 0;  // in the decoder's array: rows and columns of blocks rounded up to its sampling
};

}  // namespace

const char *PictureLayout::formatOf(const std::vector<unsigned char> &bytes)
{
    static const unsigned char png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8)
        return "jpeg";
    if (bytes.size() >= sizeof png && std::memcmp(bytes.data(), png, sizeof png) == 0)
        return "png";
    return "";
}

PictureLayout PictureLayout::of(const std::vector<unsigned char> &bytes)
{
    const std::string_view format = formatOf(bytes);
    if (format == "jpeg")
        return ofJpeg(bytes.data(), bytes.size());
    if (format == "png")
        return ofPng(bytes.data(), bytes.size());
    return PictureLayout();
}

PictureLayout PictureLayout::ofJpeg(const unsigned char *data, std::size_t size)
{
    PictureLayout layout;
    std::vector<Component> components;
    bool progressive = false;
    std::size_t firstScanComponents = 0;
    double scanBlocks = 0;
    std::size_t pos = 2;
    while (pos + 1 < size) {
        if (data[pos] != 0xFF) {
            // Entropy-coded data up to the next marker.
            const void *next = std::memchr(data + pos, 0xFF, size - pos);
            if (next == nullptr)
                break;
            pos = std::size_t(static_cast<const unsigned char *>(next) - data);
            continue;
        }
        const unsigned char code = data[pos + 1];
        if (code == 0xFF) {  // a fill byte
            ++pos;
            continue;
        }
        if (code == 0x00 || code == 0x01 || (code >= 0xD0 && code <= 0xD7)) {  // a stuffed 0xFF, TEM, RSTn
            pos += 2;
            continue;
        }
        if (code == 0xD9 || pos + 4 > size)  // EOI
            break;
        const std::size_t length = readU16(data + pos + 2);
        if (length < 2 || length > size - pos - 2)
            break;
        const unsigned char *segment = data + pos + 4;
        const std::size_t segmentBytes = length - 2;
        if (isFrameMarker(code) && components.empty() && segmentBytes >= 6) {
            // P, Y, X, Nf, then Ci, HiVi, Tqi for each component.
            const double height = readU16(segment + 1), width = readU16(segment + 3);
            const std::size_t count = std::min<std::size_t>(segment[5], (segmentBytes - 6) / 3);
            int maxH = 1, maxV = 1;
            for (std::size_t c = 0; c < count; ++c) {
                maxH = std::max(maxH, segment[6 + 3 * c + 1] >> 4);
                maxV = std::max(maxV, segment[6 + 3 * c + 1] & 15);
            }
            for (std::size_t c = 0; c < count; ++c) {
                const int h = std::max(1, segment[6 + 3 * c + 1] >> 4), v = std::max(1, segment[6 + 3 * c + 1] & 15);
                const double wide = std::ceil(width * h / (maxH * 8.0)), high = std::ceil(height * v / (maxV * 8.0));
                components.push_back({segment[6 + 3 * c], std::ceil(wide / h) * h * std::ceil(high / v) * v});
            }
            progressive = isProgressiveFrame(code);
        } else if (code == 0xDA && segmentBytes >= 1) {
            // Ns, then Csj, Tdj/Taj for each component of the scan.
            const std::size_t count = std::min<std::size_t>(segment[0], (segmentBytes - 1) / 2);
            if (layout.scans++ == 0)
                firstScanComponents = count;
            for (std::size_t c = 0; c < count; ++c) {
                const auto named = std::find_if(components.begin(), components.end(),
                                                [id = segment[1 + 2 * c]](const Component &k) { return k.id == id; });
                if (named != components.end())
                    scanBlocks += named->blocks;
            }
        }
        pos += 2 + length;
    }
    // A picture decoded a row of blocks at a time holds and walks no more than its pixels say.
    if (components.empty() || !(progressive || firstScanComponents < components.size()))
        return PictureLayout{0, 0, layout.scans, 0, false};
    double blocks = 0;
    for (const Component &component : components)
        blocks += component.blocks;
    layout.coefficientBytes = blocks * kBytesPerBlock;
    layout.blockPasses = scanBlocks + blocks;
    return layout;
}

PictureLayout PictureLayout::ofPng(const unsigned char *data, std::size_t size)
{
    // The signature, then the IHDR chunk: length, type, width, height, bit depth, colour type, compression,
    // filter, interlace.
    PictureLayout layout;
    if (size < 8 + 8 + 13 || std::memcmp(data + 12, "IHDR", 4) != 0 || readU32(data + 8) < 13)
        return layout;
    layout.bitsPerSample = data[24];
    layout.interlaced = data[28] == 1;
    return layout;
}

}  // namespace ofd
