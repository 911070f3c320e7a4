#include "package/PackageLocator.h"

#include <filesystem>

#include "basicStructure/OFDUitls.h"
#include "package/ZipArchive.h"

namespace ofd {

std::string PackageLocator::findEntry(ZipArchive *zip, const std::string &written,
                                      const ZipArchive::SearchGate &gate)
{
    if (zip == nullptr || written.empty())
        return std::string();
    if (zip->hasFiles(written))
        return written;
    return zip->getRealFile(written, gate);
}

std::string PackageLocator::resolvePart(ZipArchive *zip, const std::string &written, const std::string &rootFolder,
                                        const ZipArchive::SearchGate &gate)
{
    std::string path = findEntry(zip, written, gate);
    if (path.empty())
        path = OFDUitls::joinPaths(rootFolder, written);
    return path;
}

std::string PackageLocator::resolveInFolder(ZipArchive *zip, const std::string &written,
                                            const std::string &rootFolder, const std::string &folder,
                                            bool acceptWrittenFullPath, const ZipArchive::SearchGate &gate)
{
    std::string path = findEntry(zip, written, gate);
    if (!path.empty())
        return path;
    if (acceptWrittenFullPath && OFDUitls::isValidFullPath(written, {"Doc_", folder}))
        return written;
    return OFDUitls::joinPaths((std::filesystem::path(rootFolder) / folder).string(), written);
}

}  // namespace ofd
