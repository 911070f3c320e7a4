#pragma once
// The files of a package opened as a zip archive.

#include "Signatures/PackageFiles.h"
#include "package/ZipArchive.h"

#include <memory>

namespace ofd {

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
    std::vector<std::string> getRealFiles(const std::string &name) const override
    {
        return archive ? archive->getRealFiles(name) : std::vector<std::string>();
    }
    std::vector<unsigned char> fetchRaw(const std::string &name) const override
    {
        return archive ? archive->fetchRaw(name) : std::vector<unsigned char>();
    }
    std::string currentDocumentRoot() const override { return documentRoot; }

private:
    std::shared_ptr<ZipArchive> archive;
    std::string documentRoot;
};

}  // namespace ofd
