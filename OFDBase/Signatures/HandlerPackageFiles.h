#pragma once
// The files of the package an OFD file handler has open; the handler must stay open while they are read.

#include "Signatures/PackageFiles.h"

namespace ofd {

class OFDFileHandler;

class HandlerPackageFiles : public PackageFiles {
public:
    explicit HandlerPackageFiles(OFDFileHandler *handler) : handler(handler) {}

    bool hasFiles(const std::string &name) const override;
    std::string getRealFile(const std::string &name) const override;
    SearchResult firstContaining(const std::string &name, const std::function<bool(const std::string &)> &accept,
                                 const SearchGate &gate, std::string &found) const override;
    std::vector<unsigned char> fetchRaw(const std::string &name) const override;
    ReadResult readInPieces(const std::string &name, std::uint64_t maxBytes, const Piece &piece) const override;
    ReadResult readSized(const std::string &name, std::uint64_t maxBytes, const Declared &declared,
                         const Piece &piece) const override;
    std::uint64_t storedBytes() const override;
    std::uint64_t storedBytesOf(const std::string &name) const override;
    std::string currentDocumentRoot() const override;

private:
    OFDFileHandler *handler;  // not owned
};

}  // namespace ofd
