#include "package/ZipEntryReader.h"

#include <algorithm>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include <libdeflate.h>
#include <zlib.h>

namespace ofd {

namespace {

constexpr std::uint16_t kStore = 0;
constexpr std::uint16_t kDeflate = 8;
constexpr std::uint16_t kEncrypted = 0x0001;

struct DecompressorFreer {
    void operator()(libdeflate_decompressor *decompressor) const { libdeflate_free_decompressor(decompressor); }
};

// One decompressor per thread, made on first use (it holds only tables, no state between calls).
libdeflate_decompressor *threadDecompressor()
{
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFreer> decompressor(
        libdeflate_alloc_decompressor());
    return decompressor.get();
}

}  // namespace

ZipEntryReader::ZipEntryReader(ZipExtents::Reader reader, const ZipExtents::Entry &entry)
    : reader(std::move(reader)), entry(entry)
{
}

bool ZipEntryReader::readable() const
{
    return (entry.flags & kEncrypted) == 0 && (entry.method == kStore || entry.method == kDeflate);
}

bool ZipEntryReader::deflated() const
{
    return readable() && entry.method == kDeflate;
}

bool ZipEntryReader::plausible() const
{
    if (entry.method == kStore)
        return entry.stored == entry.size;
    return entry.size == 0 ? entry.stored <= 2 + 1024 : entry.stored != 0 && entry.size / 1032 <= entry.stored;
}

ZipEntryReader::Result ZipEntryReader::damaged(std::string reason)
{
    why = std::move(reason);
    return Result::Damaged;
}

bool ZipEntryReader::headerStillAgrees()
{
    const std::uint64_t length = entry.data - entry.header;
    std::string header(static_cast<std::size_t>(length), '\0');
    std::uint64_t dataOffset = 0;
    std::string disagreement;
    if (reader(entry.header, length, header.data()) != length) {
        why = "its local header is cut off";
        return false;
    }
    if (!ZipExtents::headerAgrees(header.data(), length, entry, dataOffset, disagreement) ||
        dataOffset != length) {
        why = "its local header no longer agrees with its record (" +
              (disagreement.empty() ? std::string("data moved") : disagreement) + ")";
        return false;
    }
    return true;
}

ZipEntryReader::Result ZipEntryReader::readiness()
{
    if (!readable())
        return Result::Unsupported;
    if (!plausible())
        return damaged("its declared sizes are not those of its stored bytes");
    if (!headerStillAgrees())
        return Result::Damaged;
    return Result::Read;
}

ZipEntryReader::Result ZipEntryReader::readWhole(const Room &room, bool wholeRoom)
{
    if (const Result ready = readiness(); ready != Result::Read)
        return ready;
    const std::uint64_t size = entry.size;
    if (size == 0) {
        // Room of no bytes may be no address at all.
        room(0);
        return entry.crc == 0 ? Result::Read : damaged("its checksum differs");
    }
    if (entry.method == kStore) {
        char *output = room(size);
        if (output == nullptr)
            return Result::Refused;
        if (reader(entry.data, size, output) != size)
            return damaged("its data is cut off");
        if (crc32_z(0, reinterpret_cast<const Bytef *>(output), static_cast<z_size_t>(size)) != entry.crc)
            return damaged("its checksum differs");
        return Result::Read;
    }
    libdeflate_decompressor *decompressor = threadDecompressor();
    std::vector<char> stored;
    try {
        stored.resize(static_cast<std::size_t>(entry.stored));
    } catch (const std::bad_alloc &) {
        return Result::Refused;
    }
    if (decompressor == nullptr)
        return Result::Refused;
    if (reader(entry.data, entry.stored, stored.data()) != entry.stored)
        return damaged("its data is cut off");
    // What the stored bytes can give bounds the room; a text compresses some ten times, so most entries
    // inflate into the first block they are given.
    constexpr std::uint64_t firstRoom = std::uint64_t(4) << 10;
    std::uint64_t capacity =
        wholeRoom ? size : std::min<std::uint64_t>(size, std::max<std::uint64_t>(firstRoom, stored.size() * 16));
    for (;;) {
        char *output = room(capacity);
        if (output == nullptr)
            return Result::Refused;
        std::size_t produced = 0;
        const libdeflate_result result = libdeflate_deflate_decompress(decompressor, stored.data(), stored.size(),
                                                                       output, capacity, &produced);
        if (result == LIBDEFLATE_SUCCESS) {
            if (produced != size)
                return damaged("it does not inflate to its declared size");
            if (libdeflate_crc32(0, output, size) != entry.crc)
                return damaged("its checksum differs");
            return Result::Read;
        }
        // The stream really gives more than this room: a larger one, up to the declared size.
        if (result != LIBDEFLATE_INSUFFICIENT_SPACE || capacity == size)
            return damaged("it does not inflate to its declared size");
        capacity = std::min(size, capacity * 4);
    }
}

ZipEntryReader::Result ZipEntryReader::readInPieces(std::uint64_t pieceBytes, const Arrived &arrived)
{
    if (const Result ready = readiness(); ready != Result::Read)
        return ready;
    const std::uint64_t size = entry.size;
    // One piece of room, filled again for every piece: however large the entry, this is all it takes.
    const std::uint64_t piece = std::max<std::uint64_t>(1, std::min(size, pieceBytes == 0 ? 0x80000 : pieceBytes));
    std::unique_ptr<char[]> window(new (std::nothrow) char[piece]);
    if (!window)
        return Result::Refused;
    std::uint32_t crc = 0;
    if (size == 0) {
        // An empty entry is handed over as one piece of no bytes, at an address all the same: readers hand what
        // they get to memchr and memcpy, which take no null pointer even for no bytes.
        if (entry.crc != 0)
            return damaged("its checksum differs");
        return arrived(window.get(), 0) ? Result::Read : Result::Refused;
    }
    if (entry.method == kStore) {
        for (std::uint64_t done = 0; done < size;) {
            const std::uint64_t wanted = std::min(piece, size - done);
            if (reader(entry.data + done, wanted, window.get()) != wanted)
                return damaged("its data is cut off");
            crc = static_cast<std::uint32_t>(crc32_z(crc, reinterpret_cast<const Bytef *>(window.get()), wanted));
            done += wanted;
            if (done == size && crc != entry.crc)
                return damaged("its checksum differs");
            if (!arrived(window.get(), wanted))
                return Result::Refused;
        }
        return Result::Read;
    }
    z_stream stream{};
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return Result::Refused;
    const std::unique_ptr<z_stream, int (*)(z_stream *)> ending(&stream, inflateEnd);
    std::vector<unsigned char> input(static_cast<std::size_t>(std::min<std::uint64_t>(entry.stored, 64 << 10)));
    std::uint64_t storedRead = 0;
    std::uint64_t produced = 0;
    while (produced < size) {
        const std::uint64_t wanted = std::min(piece, size - produced);
        std::uint64_t filled = 0;
        while (filled < wanted) {
            if (stream.avail_in == 0) {
                const std::uint64_t more = std::min<std::uint64_t>(input.size(), entry.stored - storedRead);
                const std::uint64_t got =
                    more == 0 ? 0 : reader(entry.data + storedRead, more, reinterpret_cast<char *>(input.data()));
                if (got != more)
                    return damaged("its data is cut off");
                if (got == 0)
                    return damaged("it does not inflate to its declared size");
                storedRead += got;
                stream.next_in = input.data();
                stream.avail_in = static_cast<uInt>(got);
            }
            const auto offered = static_cast<uInt>(wanted - filled);
            stream.next_out = reinterpret_cast<Bytef *>(window.get() + filled);
            stream.avail_out = offered;
            const int result = inflate(&stream, Z_NO_FLUSH);
            filled += offered - stream.avail_out;
            if ((result == Z_STREAM_END && filled < wanted) ||
                (result != Z_OK && result != Z_STREAM_END && result != Z_BUF_ERROR))
                return damaged("it does not inflate to its declared size");
        }
        produced += filled;
        crc = static_cast<std::uint32_t>(crc32_z(crc, reinterpret_cast<const Bytef *>(window.get()), filled));
        if (produced == size && crc != entry.crc)
            return damaged("its checksum differs");
        if (!arrived(window.get(), filled))
            return Result::Refused;
    }
    return Result::Read;
}

}  // namespace ofd
