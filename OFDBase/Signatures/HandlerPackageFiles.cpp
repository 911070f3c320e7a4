/*
 * Answers questions about a package by asking the handler for its archive afresh in each call and
 * passing the question on. No archive pointer is kept between calls, so the answers follow
 * whatever archive the handler has at that moment. Without a handler or an archive, the lookups
 * answer as for a package with no entries, while the two reads in pieces leave that case to
 * readZipInPieces.
 */
#include "Signatures/HandlerPackageFiles.h"

#include "Signatures/ZipPackageFiles.h"

#include "Document/Document.h"
#include "Engine/OFDFileHandler.h"
#include "package/ZipArchive.h"

namespace ofd {

bool HandlerPackageFiles::hasFiles(const std::string &name) const
{
    ZipArchive *zip = handler ? handler->getZip() : nullptr;
    return zip != nullptr && zip->hasFiles(name);
}

std::string HandlerPackageFiles::getRealFile(const std::string &name) const
{
    ZipArchive *zip = handler ? handler->getZip() : nullptr;
    return zip != nullptr ? zip->getRealFile(name) : std::string();
}

PackageFiles::SearchResult HandlerPackageFiles::firstContaining(const std::string &name,
                                                                const std::function<bool(const std::string &)> &accept,
                                                                const SearchGate &gate, std::string &found) const
{
    // Cleared first because without an archive nothing else writes to it, and a name from an
    // earlier search would stand beside None.
    found.clear();
    ZipArchive *zip = handler ? handler->getZip() : nullptr;
    return zip != nullptr ? zip->firstContaining(name, accept, gate, found) : SearchResult::None;
}

std::vector<unsigned char> HandlerPackageFiles::fetchRaw(const std::string &name) const
{
    ZipArchive *zip = handler ? handler->getZip() : nullptr;
    // Empty bytes can mean no archive, no such entry or an entry of length zero; hasFiles tells
    // these apart.
    return zip != nullptr ? zip->fetchRaw(name) : std::vector<unsigned char>();
}

PackageFiles::ReadResult HandlerPackageFiles::readInPieces(const std::string &name, std::uint64_t maxBytes,
                                                           const Piece &piece) const
{
    return readZipInPieces(handler ? handler->getZip() : nullptr, name, maxBytes, piece);
}

PackageFiles::ReadResult HandlerPackageFiles::readSized(const std::string &name, std::uint64_t maxBytes,
                                                        const Declared &declared, const Piece &piece) const
{
    // Goes through the same helper as readInPieces, with `declared` moved behind `piece` in the
    // argument order.
    return readZipInPieces(handler ? handler->getZip() : nullptr, name, maxBytes, piece, declared);
}

std::uint64_t HandlerPackageFiles::storedBytes() const
{
    ZipArchive *zip = handler ? handler->getZip() : nullptr;
    return zip != nullptr ? zip->storedBytes() : 0;
}

std::uint64_t HandlerPackageFiles::storedBytesOf(const std::string &name) const
{
    ZipArchive *zip = handler ? handler->getZip() : nullptr;
    return zip != nullptr ? zip->storedBytesOf(name) : 0;
}

std::string HandlerPackageFiles::currentDocumentRoot() const
{
    // Comes from the handler's open document, not from the archive, so an open package without a
    // current document gives an empty root.
    const Document *document = handler ? handler->currentDocument() : nullptr;
    return document != nullptr ? document->getRootPagePath() : std::string();
}

}  // namespace ofd
