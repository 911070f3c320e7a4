#pragma once
// Reads one entry of an archive by its directory record alone (ZipExtents): its local header checked again
// against the record, its stored bytes read where the record puts them, stored or inflated into the caller's
// room, and the whole entry checked against the record's CRC-32. A header that no longer agrees, bytes that
// end early, a stream that does not inflate to the declared size or a checksum that differs make the entry
// damaged, with the reason: the bytes handed over are then not the entry's (a file changed since the open).
// Deflated entries that fit one read are inflated whole with libdeflate, into room that grows with what the
// stored bytes really give, never with the size the record declares; larger ones a piece at a time with zlib.

#include <cstdint>
#include <functional>
#include <string>

#include "package/ZipExtents.h"

namespace ofd {

class ZipEntryReader {
public:
    enum class Result { Read, Damaged, Refused, Unsupported };
    // Makes room for the inflated entry: a block of the given size, its start (null when it cannot be had).
    using Room = std::function<char *(std::uint64_t size)>;
    // Told each piece as it comes (valid during the call only); false stops the read (Refused).
    using Arrived = std::function<bool(const char *data, std::uint64_t length)>;

    ZipEntryReader(ZipExtents::Reader reader, const ZipExtents::Entry &entry);

    // Whether the entry is stored or deflated without encryption, the methods read here.
    bool readable() const;
    bool deflated() const;
    // Whether the declared sizes are ones a deflate stream can have: it gives at most about 1,032 bytes for
    // each stored one.
    bool plausible() const;
    // The whole entry into the room (asked again for more while a deflate stream really gives more, up to
    // the declared size; offered the declared size at once with wholeRoom).
    Result readWhole(const Room &room, bool wholeRoom = false);
    // The entry a piece of at most pieceBytes at a time, through one piece of room; the checksum is checked
    // once the last piece has been handed over (Damaged then, the pieces being not the entry's).
    Result readInPieces(std::uint64_t pieceBytes, const Arrived &arrived);
    // Why the entry is damaged (empty unless a read said so).
    const std::string &damage() const { return why; }

private:
    // Read when the entry is one read here, its sizes plausible and its local header still agrees with its record.
    Result readiness();
    // Checks the local header again; false (damaged) when it no longer agrees with the record.
    bool headerStillAgrees();
    Result damaged(std::string reason);

    ZipExtents::Reader reader;
    ZipExtents::Entry entry;
    std::string why;
};

}  // namespace ofd
