/*
 * Supplies the search and the reads for package sources that implement just hasFiles, getRealFile
 * and fetchRaw. Sources able to search or stream by themselves override these versions, and
 * findEntry then uses their search.
 */
#include "Signatures/PackageFiles.h"

namespace ofd {

PackageFiles::SearchResult PackageFiles::firstContaining(const std::string &name,
                                                        const std::function<bool(const std::string &)> &accept,
                                                        const SearchGate &, std::string &found) const
{
    found = getRealFile(name);
    if (!found.empty() && (!accept || accept(found)))
        return SearchResult::Found;
    // getRealFile has already put the refused name into `found`, so it must be wiped before None
    // is returned.
    found.clear();
    return SearchResult::None;
}

PackageFiles::ReadResult PackageFiles::readInPieces(const std::string &name, std::uint64_t maxBytes,
                                                    const Piece &piece) const
{
    // Asked first because fetchRaw gives empty bytes for a missing entry too, which would
    // otherwise count as Read.
    if (!hasFiles(name))
        return ReadResult::Missing;
    const std::vector<unsigned char> bytes = fetchRaw(name);
    // The limit is inclusive: with maxBytes 10, ten bytes are handed over and eleven are TooLarge.
    if (bytes.size() > maxBytes)
        return ReadResult::TooLarge;
    return piece(bytes.data(), bytes.size()) ? ReadResult::Read : ReadResult::Stopped;
}

PackageFiles::ReadResult PackageFiles::readSized(const std::string &name, std::uint64_t maxBytes, const Declared &,
                                                 const Piece &piece) const
{
    return readInPieces(name, maxBytes, piece);
}

PackageFiles::SearchResult PackageFiles::findEntry(const std::string &location, const SearchGate &gate,
                                                  std::string &entry) const
{
    entry.clear();
    if (location.empty())
        return SearchResult::None;
    if (hasFiles(location)) {
        entry = location;
        return SearchResult::Found;
    }
    return firstContaining(location, {}, gate, entry);
}

}  // namespace ofd
