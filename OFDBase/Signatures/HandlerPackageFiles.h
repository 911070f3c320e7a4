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
    std::vector<std::string> getRealFiles(const std::string &name) const override;
    std::vector<unsigned char> fetchRaw(const std::string &name) const override;
    std::string currentDocumentRoot() const override;

private:
    OFDFileHandler *handler;  // not owned
};

}  // namespace ofd
