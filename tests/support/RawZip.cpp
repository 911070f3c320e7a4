/*
 * Builds a zip archive in memory and can write bytes over an existing file. Adding an entry
 * appends its local header and data to the archive and keeps a record of them, including the
 * offset. A directory is later made from the chosen records, not from the archive bytes, so
 * patching either side leaves the other as it was. That is how a test gets a directory that
 * disagrees with the data.
 */
#include "RawZip.h"

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

namespace marvane::test {

namespace {

// Lowest byte first; higher bytes that do not fit are dropped, so 70000 in two bytes becomes 4464.
void little(std::string &out, std::uint64_t value, int length)
{
    for (int i = 0; i < length; ++i)
        out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string deflated(const std::string &content, int level)
{
    z_stream stream{};
    // Negative window bits give a raw deflate stream without zlib's header and checksum, as zip
    // entries need.
    deflateInit2(&stream, level, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
    // Sized for the worst case, so one Z_FINISH call can take all the input; the string is cut to
    // the real length afterwards.
    std::string out(deflateBound(&stream, static_cast<uLong>(content.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(content.data()));
    stream.avail_in = static_cast<uInt>(content.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

}  // namespace

std::size_t RawZip::add(const std::string &name, const std::string &content, Method method, int level)
{
    Entry entry;
    entry.name = name;
    entry.content = content;
    entry.method = method == Method::Store ? 0 : 8;
    // The checksum covers the uncompressed content, whichever method stores it.
    entry.crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef *>(content.data()), static_cast<uInt>(content.size())));
    entry.stored = method == Method::Store ? content : deflated(content, level);
    // Taken before the header is appended, since the directory record must point at the header's
    // first byte.
    entry.header = bytes.size();
    little(bytes, 0x04034b50, 4);
    little(bytes, 20, 2);  // version needed
    // Fixed here: changing the entry's flags later affects only its directory record.
    little(bytes, 0x0800, 2);
    little(bytes, entry.method, 2);
    little(bytes, 0, 4);  // time and date
    little(bytes, entry.crc, 4);
    little(bytes, entry.stored.size(), 4);
    little(bytes, content.size(), 4);
    little(bytes, name.size(), 2);
    little(bytes, 0, 2);
    bytes += name;
    bytes += entry.stored;
    entries.push_back(entry);
    return entries.size() - 1;
}

std::string RawZip::directory(const std::vector<std::size_t> &which, std::uint64_t at, const std::string &comment) const
{
    std::string out;
    for (const std::size_t index : which) {
        // Indexes may repeat, be left out or come in any order; one out of range throws.
        const Entry &entry = entries.at(index);
        little(out, 0x02014b50, 4);
        little(out, 20, 2);  // made by
        little(out, 20, 2);  // needed
        little(out, entry.flags, 2);
        little(out, entry.method, 2);
        little(out, 0, 4);
        little(out, entry.crc, 4);
        little(out, entry.stored.size(), 4);
        little(out, entry.content.size(), 4);
        little(out, entry.name.size(), 2);
        little(out, entry.centralExtra.size(), 2);
        little(out, 0, 2);  // comment
        little(out, 0, 2);  // disk
        little(out, 0, 2);  // internal attributes
        little(out, 0, 4);  // external attributes
        little(out, entry.header, 4);
        out += entry.name;
        out += entry.centralExtra;
    }
    // Measured before the end record is added, because the directory's length must not include it.
    const std::uint64_t length = out.size();
    little(out, 0x06054b50, 4);
    little(out, 0, 2);
    little(out, 0, 2);
    little(out, which.size(), 2);
    little(out, which.size(), 2);
    little(out, length, 4);
    little(out, at, 4);
    little(out, comment.size(), 2);
    out += comment;
    return out;
}

void RawZip::finish(const std::vector<std::size_t> &which, const std::string &comment)
{
    // The size is read before anything is appended: after 300 bytes of entries the directory is
    // said to start at 300.
    bytes += directory(which, bytes.size(), comment);
}

std::vector<std::size_t> RawZip::all() const
{
    std::vector<std::size_t> every(entries.size());
    for (std::size_t index = 0; index < every.size(); ++index)
        every[index] = index;
    return every;
}

void RawZip::set(std::uint64_t at, std::uint64_t value, int length)
{
    std::string field;
    little(field, value, length);
    // Throws when `at` is past the end; a field that starts inside but runs over the end lengthens
    // the archive.
    bytes.replace(at, field.size(), field);
}

bool overwriteInPlace(const std::string &path, const std::string &bytes)
{
    // Without O_CREAT a missing file is an error, and whoever already has the file open sees the
    // new bytes.
    const int file = ::open(path.c_str(), O_WRONLY);
    if (file < 0)
        return false;
    // The file is cut only after a full write: 300 bytes over a 500-byte file leave 300.
    bool written = ::pwrite(file, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()) &&
                   ::ftruncate(file, static_cast<off_t>(bytes.size())) == 0;
    // close() comes first in the condition so that the descriptor is released even after a failed
    // write.
    return ::close(file) == 0 && written;
}

}  // namespace marvane::test
