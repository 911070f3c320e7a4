/*
 * Gives an entry its reading and changing operations by forwarding them to the archive it points
 * to, with the entry itself as the key. An entry without an archive answers with an empty value,
 * null, false or LIBZipArchive::kForeignEntry, so a failed lookup can be used without a check. The
 * archive has to outlive its entries, since they hold a plain pointer to it.
 */
#include "libzippp/ZipEntry.h"

#include <memory>

#include "libzippp/LIBZipArchive.h"

namespace libzippp {

bool ZipEntry::isDirectory() const
{
    return !name.empty() && name.back() == '/';
}

CompressionMethod ZipEntry::getCompressionMethod() const
{
    return LIBZipArchive::fromLibzipMethod(compressionMethod);
}

std::string ZipEntry::readAsText(State state, std::uint64_t limit) const
{
    if (!archive)
        return {};
    // readEntry hands back a raw new[] block, so the array form of unique_ptr frees it even if
    // building the string throws.
    std::unique_ptr<char[]> text(static_cast<char *>(archive->readEntry(*this, true, state, limit)));
    if (!text)
        return {};
    // The block carries no length of its own. For a size of 100, limits of 0 and 250 both give
    // 100, and a limit of 10 gives 10.
    const std::uint64_t length = (limit == 0 || limit > size) ? size : limit;
    return std::string(text.get(), length);
}

void *ZipEntry::readAsBinary(State state, std::uint64_t limit) const
{
    return archive ? archive->readEntry(*this, false, state, limit) : nullptr;
}

std::vector<unsigned char> ZipEntry::readAsBuffer(State state, std::uint64_t limit) const
{
    if (!archive)
        return {};
    std::unique_ptr<char[]> bytes(static_cast<char *>(archive->readEntry(*this, false, state, limit)));
    if (!bytes)
        return {};
    const std::uint64_t length = (limit == 0 || limit > size) ? size : limit;
    const auto *first = reinterpret_cast<const unsigned char *>(bytes.get());
    return std::vector<unsigned char>(first, first + length);
}

int ZipEntry::readContent(std::ostream &out, State state, std::uint64_t chunkSize) const
{
    return archive ? archive->readEntry(*this, out, state, chunkSize) : LIBZipArchive::kForeignEntry;
}

std::string ZipEntry::getComment(State state) const
{
    return archive ? archive->getEntryComment(*this, state) : std::string();
}

bool ZipEntry::setComment(const std::string &comment) const
{
    return archive && archive->setEntryComment(*this, comment);
}

bool ZipEntry::setCompressionMethod(CompressionMethod method)
{
    return archive && archive->setEntryCompressionConfig(*this, method, compressionLevel);
}

bool ZipEntry::setCompressionLevel(std::uint32_t level)
{
    // Method and level are set together, so the current method is passed along, translated from
    // libzip's number to the wrapper's enum.
    return archive && archive->setEntryCompressionConfig(*this, getCompressionMethod(), level);
}

}  // namespace libzippp
