/*
 * Answers a package's file queries by forwarding them to a shared zip archive, and gives a neutral
 * answer when there is no archive. Both piecewise reads pass through one free function, which
 * turns the archive's result values into those of PackageFiles. The document root is the
 * exception: it is the string given at construction, and the archive is not asked for it.
 */
#pragma once
// The files of a package opened as a zip archive.

#include "Signatures/PackageFiles.h"
#include "package/ZipArchive.h"

#include <memory>

namespace ofd {

// An entry of a zip archive read in pieces, as PackageFiles::readInPieces; Missing without an archive.
inline PackageFiles::ReadResult readZipInPieces(ZipArchive *archive, const std::string &name,
                                                std::uint64_t maxBytes, const PackageFiles::Piece &piece,
                                                const PackageFiles::Declared &declared = nullptr)
{
    if (archive == nullptr)
        return PackageFiles::ReadResult::Missing;
    // The archive takes `declared` before `piece`; here it comes last so that callers can leave it
    // out.
    switch (archive->readInPieces(name, maxBytes, declared, piece)) {
    case ZipArchive::ReadResult::Read:
        return PackageFiles::ReadResult::Read;
    case ZipArchive::ReadResult::TooLarge:
        return PackageFiles::ReadResult::TooLarge;
    case ZipArchive::ReadResult::Stopped:
        return PackageFiles::ReadResult::Stopped;
    // Leaves the switch for the final return, so a value outside the listed ones also ends as
    // Missing.
    case ZipArchive::ReadResult::Missing:
        break;
    }
    return PackageFiles::ReadResult::Missing;
}

class ZipPackageFiles : public PackageFiles {
public:
    // `documentRoot` is the current document's root folder ("Doc_0"); empty when there is none.
    explicit ZipPackageFiles(std::shared_ptr<ZipArchive> archive, std::string documentRoot = {})
        : archive(std::move(archive)), documentRoot(std::move(documentRoot))
    {
    }

    bool hasFiles(const std::string &name) const override { return archive && archive->hasFiles(name); }
    std::string getRealFile(const std::string &name) const override
    {
        return archive ? archive->getRealFile(name) : std::string();
    }
    SearchResult firstContaining(const std::string &name, const std::function<bool(const std::string &)> &accept,
                                 const SearchGate &gate, std::string &found) const override
    {
        // Cleared before the archive is checked, so a name left from an earlier search does not
        // survive a None given without an archive.
        found.clear();
        return archive ? archive->firstContaining(name, accept, gate, found) : SearchResult::None;
    }
    std::vector<unsigned char> fetchRaw(const std::string &name) const override
    {
        return archive ? archive->fetchRaw(name) : std::vector<unsigned char>();
    }
    ReadResult readInPieces(const std::string &name, std::uint64_t maxBytes, const Piece &piece) const override
    {
        // Without `declared`, the archive gets the nullptr default; readSized differs only in
        // passing one.
        return readZipInPieces(archive.get(), name, maxBytes, piece);
    }
    ReadResult readSized(const std::string &name, std::uint64_t maxBytes, const Declared &declared,
                         const Piece &piece) const override
    {
        return readZipInPieces(archive.get(), name, maxBytes, piece, declared);
    }
    std::uint64_t storedBytes() const override { return archive ? archive->storedBytes() : 0; }
    std::uint64_t storedBytesOf(const std::string &name) const override
    {
        return archive ? archive->storedBytesOf(name) : 0;
    }
    std::string currentDocumentRoot() const override { return documentRoot; }

private:
    // May be null, so methods test it before use. Const methods can still call non-const archive
    // methods, since constness does not reach through the pointer.
    std::shared_ptr<ZipArchive> archive;
    std::string documentRoot;
};

}  // namespace ofd
