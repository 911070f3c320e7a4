#include "Signatures/HandlerPackageFiles.h"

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

std::vector<std::string> HandlerPackageFiles::getRealFiles(const std::string &name) const
{
    ZipArchive *zip = handler ? handler->getZip() : nullptr;
    return zip != nullptr ? zip->getRealFiles(name) : std::vector<std::string>();
}

std::vector<unsigned char> HandlerPackageFiles::fetchRaw(const std::string &name) const
{
    ZipArchive *zip = handler ? handler->getZip() : nullptr;
    return zip != nullptr ? zip->fetchRaw(name) : std::vector<unsigned char>();
}

std::string HandlerPackageFiles::currentDocumentRoot() const
{
    const Document *document = handler ? handler->currentDocument() : nullptr;
    return document != nullptr ? document->getRootPagePath() : std::string();
}

}  // namespace ofd
