#include "Signatures/PackageFiles.h"

namespace ofd {

std::string PackageFiles::firstContaining(const std::string &name,
                                          const std::function<bool(const std::string &)> &accept) const
{
    std::string first = getRealFile(name);
    return !first.empty() && accept(first) ? first : std::string();
}

PackageFiles::ReadResult PackageFiles::readInPieces(const std::string &name, std::uint64_t maxBytes,
                                                    const Piece &piece) const
{
    if (!hasFiles(name))
        return ReadResult::Missing;
    const std::vector<unsigned char> bytes = fetchRaw(name);
    if (bytes.size() > maxBytes)
        return ReadResult::TooLarge;
    return piece(bytes.data(), bytes.size()) ? ReadResult::Read : ReadResult::Stopped;
}

PackageFiles::ReadResult PackageFiles::readSized(const std::string &name, std::uint64_t maxBytes, const Declared &,
                                                 const Piece &piece) const
{
    return readInPieces(name, maxBytes, piece);
}

std::string PackageFiles::findEntry(const std::string &location) const
{
    if (location.empty())
        return {};
    if (hasFiles(location))
        return location;
    return getRealFile(location);
}

}  // namespace ofd
