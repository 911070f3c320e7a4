/*
 * Decodes a JBIG2 file held in memory into a QImage, with a PNG in memory as the step between. The
 * page sizes the segment headers declare are checked first, so an oversized page is refused before
 * jbig2dec allocates for it. jbig2dec then runs on a capped allocator that lives on the decoding
 * call's stack, and its first page goes through libpng into a MemoryBuffer for QImage to load.
 * libpng reports errors by jumping, so its calls sit in one function without destructors, apart
 * from the code that creates and destroys its structures.
 */
#include "JBIG2Decoder.h"

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <new>

#include <QDebug>
#include <QFile>

#include <png.h>

// jbig2.h uses size_t without including its header and defines inline away at its end.
extern "C" {
#include <jbig2.h>
}
#undef inline

namespace ofd {

namespace {

const unsigned char kFileHeader[8] = {0x97, 0x4A, 0x42, 0x32, 0x0D, 0x0A, 0x1A, 0x0A};
const unsigned kPageInformationSegment = 48;
const unsigned kEndOfFileSegment = 51;
// A segment of this length cannot be stepped over, so both scans end at it.
const std::uint32_t kUnknownLength = 0xffffffffu;

// The caller has checked that four bytes are there. Each byte is widened before its shift, as a
// byte of 0x80 or more shifted by 24 would overflow an int. The bytes 00 00 01 02 give 258.
std::uint32_t readBig32(const unsigned char *p)
{
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

struct PageSize {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
};

// The page sizes that the page information segments of a JBIG2 file declare, read from the segment headers
// without decoding anything. Stops quietly where the structure ends or makes no sense: jbig2dec judges that.
class PageInfoScanner {
public:
    explicit PageInfoScanner(const QByteArray &data)
        : bytes(reinterpret_cast<const unsigned char *>(data.constData())), size(std::size_t(data.size()))
    {
    }

    std::vector<PageSize> scan()
    {
        std::vector<PageSize> pages;
        // Eight identifying bytes and the flags byte read next.
        if (size < 9)
            return pages;
        const unsigned char flags = bytes[8];
        const bool sequential = flags & 0x01;
        const bool pageCountKnown = !(flags & 0x02);
        // A known page count takes four bytes after the flags, so the segments start at 9 + 4 =
        // 13. An offset past the end is caught by readHeader.
        std::size_t offset = pageCountKnown ? 13 : 9;
        if (sequential)
            scanSequential(offset, pages);
        else
            scanRandomAccess(offset, pages);
        return pages;
    }

private:
    struct SegmentHeader {
        unsigned type = 0;
        std::uint32_t dataLength = 0;
    };

    // On success the offset stands just past the header. On failure it may have moved part of the
    // way, so the scans stop rather than try again.
    bool readHeader(std::size_t &offset, SegmentHeader &header) const
    {
        // Four bytes of segment number, one of flags and the first of the referred-to count.
        if (offset + 6 > size)
            return false;
        const std::uint32_t number = readBig32(bytes + offset);
        const unsigned char flags = bytes[offset + 4];
        header.type = flags & 0x3f;
        const bool longPageAssociation = flags & 0x40;
        offset += 5;

        // The short form holds a count of up to 4 in the top three bits. The value 7 announces the
        // long form: a 29-bit count in four bytes, then one bit for each referred segment and one
        // more, rounded up to bytes. A count of 10 takes 4 + 18 / 8 = 6 bytes.
        std::uint64_t referredCount = bytes[offset] >> 5;
        if (referredCount == 7) {
            if (offset + 4 > size)
                return false;
            referredCount = readBig32(bytes + offset) & 0x1fffffffu;
            offset += 4 + (referredCount + 1 + 7) / 8;
        } else if (referredCount > 4) {
            return false;
        } else {
            offset += 1;
        }
        // The width of the referred numbers follows from this segment's own number. Segment 3
        // referring to two others, with a one-byte page number, has 2 * 1 + 1 + 4 = 7 bytes left.
        const std::uint64_t referredSize = number <= 256 ? 1 : number <= 65536 ? 2 : 4;
        const std::uint64_t rest = referredCount * referredSize + (longPageAssociation ? 4 : 1) + 4;
        // Compared by subtraction, so that a huge count cannot wrap the sum past the check.
        if (rest > size || offset > size - rest)
            return false;
        offset += std::size_t(rest);
        header.dataLength = readBig32(bytes + offset - 4);
        return true;
    }

    void addPage(std::size_t dataOffset, std::uint32_t dataLength, std::vector<PageSize> &pages) const
    {
        // Width and height are the first eight data bytes. The offset is compared before the
        // subtraction, which would wrap if it lay past the end.
        if (dataLength < 8 || dataOffset > size || size - dataOffset < 8)
            return;
        pages.push_back({readBig32(bytes + dataOffset), readBig32(bytes + dataOffset + 4)});
    }

    // Here each header is followed by its own data, so the data length leads to the next header.
    void scanSequential(std::size_t offset, std::vector<PageSize> &pages) const
    {
        SegmentHeader header;
        while (readHeader(offset, header)) {
            if (header.type == kPageInformationSegment)
                addPage(offset, header.dataLength, pages);
            // A successful readHeader leaves the offset within the size, so the subtraction cannot
            // wrap.
            if (header.type == kEndOfFileSegment || header.dataLength == kUnknownLength ||
                header.dataLength > size - offset)
                return;
            offset += header.dataLength;
        }
    }

    // Here the headers come first, up to the end-of-file segment, and the data blocks follow in
    // the same order. The lengths are therefore collected before a data offset can be worked out.
    void scanRandomAccess(std::size_t offset, std::vector<PageSize> &pages) const
    {
        std::vector<SegmentHeader> headers;
        SegmentHeader header;
        while (readHeader(offset, header)) {
            headers.push_back(header);
            if (header.type == kEndOfFileSegment)
                break;
        }
        std::uint64_t dataOffset = offset;
        for (const SegmentHeader &each : headers) {
            if (each.dataLength == kUnknownLength || dataOffset > size)
                return;
            if (each.type == kPageInformationSegment)
                addPage(std::size_t(dataOffset), each.dataLength, pages);
            dataOffset += each.dataLength;
        }
    }

    const unsigned char *bytes;
    std::size_t size;
};

// A jbig2dec allocator that keeps the total of its live blocks under a limit. Each block carries its size
// in front of it so that free and realloc can keep the total right.
struct CappedAllocator {
    Jbig2Allocator base;  // first, so that jbig2dec's pointer is also ours
    std::size_t limit;
    // The sizes asked for, without the block headers. It stays at or below the limit, so limit -
    // inUse does not wrap.
    std::size_t inUse;
};

// At least the strictest alignment, so that the pointer behind the header is aligned as malloc's
// was: 16 bytes where that alignment is 16 and a size_t takes 8.
constexpr std::size_t kBlockHeader = alignof(std::max_align_t) > sizeof(std::size_t) ? alignof(std::max_align_t)
                                                                                      : sizeof(std::size_t);

void *cappedAlloc(Jbig2Allocator *allocator, size_t size)
{
    auto *capped = reinterpret_cast<CappedAllocator *>(allocator);
    if (size > capped->limit - capped->inUse)
        return nullptr;
    auto *block = static_cast<unsigned char *>(std::malloc(size + kBlockHeader));
    if (!block)
        return nullptr;
    std::memcpy(block, &size, sizeof size);
    capped->inUse += size;
    return block + kBlockHeader;
}

void cappedFree(Jbig2Allocator *allocator, void *pointer)
{
    if (!pointer)
        return;
    auto *capped = reinterpret_cast<CappedAllocator *>(allocator);
    auto *block = static_cast<unsigned char *>(pointer) - kBlockHeader;
    std::size_t size;
    std::memcpy(&size, block, sizeof size);
    capped->inUse -= size;
    std::free(block);
}

// A failure leaves the old block and the total as they were, and the caller still owns the block.
// Only growth is held against the limit: with 90 of 100 in use, a block of 40 may grow to 50 but
// not to 55.
void *cappedRealloc(Jbig2Allocator *allocator, void *pointer, size_t size)
{
    if (!pointer)
        return cappedAlloc(allocator, size);
    auto *capped = reinterpret_cast<CappedAllocator *>(allocator);
    auto *block = static_cast<unsigned char *>(pointer) - kBlockHeader;
    std::size_t oldSize;
    std::memcpy(&oldSize, block, sizeof oldSize);
    if (size > oldSize && size - oldSize > capped->limit - capped->inUse)
        return nullptr;
    auto *grown = static_cast<unsigned char *>(std::realloc(block, size + kBlockHeader));
    if (!grown)
        return nullptr;
    std::memcpy(grown, &size, sizeof size);
    capped->inUse = capped->inUse - oldSize + size;
    return grown + kBlockHeader;
}

// jbig2dec's own diagnostics: only its fatal errors are worth a line.
void reportLibraryError(void *, const char *message, Jbig2Severity severity, uint32_t)
{
    if (severity == JBIG2_SEVERITY_FATAL)
        qWarning() << "jbig2dec:" << message;
}

// Appends each chunk to the buffer that writePng registered as the io pointer. A C++ exception
// must not pass through libpng's C frames, so it ends here.
void appendToBuffer(png_structp png, png_bytep data, png_size_t length)
{
    auto *buffer = static_cast<MemoryBuffer *>(png_get_io_ptr(png));
    try {
        buffer->data.insert(buffer->data.end(), data, data + length);
    } catch (const std::bad_alloc &) {
        png_error(png, "out of memory");
    }
}

// Given no flush function, libpng would use its default one, which is meant for a FILE.
void flushNothing(png_structp) {}

// The libpng calls that may jump back on error; nothing here has a destructor.
int writePng(png_structp png, png_infop info, Jbig2Image *image, MemoryBuffer *buffer)
{
    if (setjmp(png_jmpbuf(png)))
        return 4;
    png_set_write_fn(png, buffer, appendToBuffer, flushNothing);
    png_set_IHDR(png, info, image->width, image->height, 1, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // libpng wants its transformations, such as the inversion below, set after the header
    // information is written.
    png_write_info(png, info);
    // A set JBIG2 bit is black, PNG gray 0 is black.
    png_set_invert_mono(png);
    // Rows lie stride bytes apart and are packed eight pixels to a byte, as PNG expects, so they
    // are passed without conversion.
    for (uint32_t row = 0; row < image->height; ++row)
        png_write_row(png, image->data + std::size_t(row) * image->stride);
    png_write_end(png, info);
    return 0;
}

}  // namespace

// Appends without clearing the buffer, which after result 4 may hold part of a PNG. The image
// stays the caller's to release.
int jbig2_image_write_png_to_memory(Jbig2Image *image, MemoryBuffer &buffer)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return 2;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return 3;
    }
    const int result = writePng(png, info, image, &buffer);
    png_destroy_write_struct(&png, &info);
    return result;
}

bool JBIG2Decoder::isJBIG2File(const QByteArray &data)
{
    return data.size() >= 8 && std::memcmp(data.constData(), kFileHeader, 8) == 0;
}

// Reads only the header's eight bytes; a shorter file yields fewer and fails the size test.
bool JBIG2Decoder::isJBIG2File(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "无法打开文件:" << path;
        return false;
    }
    return isJBIG2File(file.read(8));
}

QImage JBIG2Decoder::decodeFromData(const QByteArray &data)
{
    return decodeInternal(data);
}

QImage JBIG2Decoder::decodeFromFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        qWarning() << "无法打开文件:" << path;
        // decodeInternal, which otherwise resets this, is not reached, and an earlier decode may
        // have left it true.
        success = false;
        return QImage();
    }
    return decodeInternal(file.readAll());
}

// A file in which the scan finds no page passes, and is then bounded by the memory limit and the
// check after decoding.
bool JBIG2Decoder::pagesWithinLimits(const QByteArray &data) const
{
    for (const PageSize &page : PageInfoScanner(data).scan()) {
        // A height of all ones means the page grows stripe by stripe; the memory limit bounds it.
        const bool heightKnown = page.height != 0xffffffffu;
        // The product is taken in 64 bits, where two 32-bit sides cannot overflow. With the
        // default limits 16384 x 16384 is exactly 2^28 and passes; 16385 x 16384 does not.
        if (page.width > limits.maxPageSide || (heightKnown && page.height > limits.maxPageSide) ||
            (heightKnown && std::uint64_t(page.width) * page.height > limits.maxPagePixels)) {
            qWarning() << "JBIG2 page too large:" << page.width << "x" << page.height;
            return false;
        }
    }
    return true;
}

QImage JBIG2Decoder::decodeInternal(const QByteArray &data)
{
    success = false;
    if (!pagesWithinLimits(data))
        return QImage();

    // The context allocates and frees through this object, so every return below frees the context
    // while it still exists.
    CappedAllocator allocator{{cappedAlloc, cappedFree, cappedRealloc}, limits.maxMemoryBytes, 0};
    Jbig2Ctx *context = jbig2_ctx_new(&allocator.base, Jbig2Options(0), nullptr, reportLibraryError, nullptr);
    if (!context) {
        qWarning() << "无法创建 JBIG2 解码上下文.";
        return QImage();
    }
    const int fed = jbig2_data_in(context, reinterpret_cast<const unsigned char *>(data.constData()),
                                  std::size_t(data.size()));
    if (fed != 0) {
        qWarning() << "提交数据失败，错误码:" << fed;
        jbig2_ctx_free(context);
        return QImage();
    }
    // Closes a page that the data left open, so that jbig2_page_out can hand it over.
    if (jbig2_complete_page(context) < 0) {
        qWarning() << "无法完成解码.";
        jbig2_ctx_free(context);
        return QImage();
    }
    // The page comes from the context's allocator and goes back to the context before that is
    // freed.
    Jbig2Image *page = jbig2_page_out(context);
    if (!page) {
        qWarning() << "无法找到解码后的图像页.";
        jbig2_ctx_free(context);
        return QImage();
    }
    // A striped page of unknown height is only known now.
    if (page->width == 0 || page->height == 0 || page->height > limits.maxPageSide ||
        std::uint64_t(page->width) * page->height > limits.maxPagePixels) {
        qWarning() << "JBIG2 page too large:" << page->width << "x" << page->height;
        jbig2_release_page(context, page);
        jbig2_ctx_free(context);
        return QImage();
    }

    // The PNG is a copy, so the page and the context are released before QImage allocates its own
    // pixels.
    MemoryBuffer png;
    const int written = jbig2_image_write_png_to_memory(page, png);
    jbig2_release_page(context, page);
    jbig2_ctx_free(context);
    if (written != 0)
        return QImage();

    QImage image;
    image.loadFromData(png.data.data(), int(png.data.size()), "PNG");
    success = !image.isNull();
    return image;
}

}  // namespace ofd
