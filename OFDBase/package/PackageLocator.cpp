/*
 * Turns a written location into an entry path by asking the archive's name table first and
 * searching the entry names only when that fails. The resolvers differ just in the fallback paths
 * they build; resolve() does the lookups for them, while findEntry() works without a fallback.
 * Nothing is kept here between calls: a stopped search is held by the archive, so asking again
 * with the same text can continue it.
 */
#include "package/PackageLocator.h"

#include <filesystem>

#include "basicStructure/OFDUitls.h"
#include "package/ZipArchive.h"

namespace ofd {

PackageLocator::SearchResult PackageLocator::findEntry(ZipArchive *zip, const std::string &written,
                                                       const ZipArchive::SearchGate &gate, std::string &entry)
{
    entry.clear();
    if (zip == nullptr || written.empty())
        return SearchResult::None;
    if (zip->hasFiles(written)) {
        // The caller's spelling is handed back, not the entry's own; the archive folds case in its
        // lookups, so it still reads the same entry.
        entry = written;
        return SearchResult::Found;
    }
    return zip->firstContaining(written, {}, gate, entry);
}

PackageLocator::SearchResult PackageLocator::resolve(ZipArchive *zip, const std::string &written,
                                                     const std::string &fallback, const std::string &alsoExact,
                                                     const ZipArchive::SearchGate &gate, std::string &path)
{
    path.clear();
    SearchResult found = SearchResult::None;
    if (zip != nullptr && !written.empty()) {
        if (zip->hasFiles(written)) {
            path = written;
            return SearchResult::Found;
        }
        // Exact paths go before the search because that matches parts of names: "0.png" is also
        // contained in "Doc_0/Res/10.png".
        if (zip->hasFiles(fallback)) {
            path = fallback;
            return SearchResult::Found;
        }
        if (!alsoExact.empty() && zip->hasFiles(alsoExact)) {
            path = alsoExact;
            return SearchResult::Found;
        }
        found = zip->firstContaining(written, {}, gate, path);
    }
    // With no archive or an empty text the fallback is handed back without having been looked up.
    // Stopped leaves the path empty, since nothing is settled yet.
    if (found == SearchResult::None)
        path = fallback;
    return found;
}

PackageLocator::SearchResult PackageLocator::resolvePart(ZipArchive *zip, const std::string &written,
                                                         const std::string &rootFolder,
                                                         const ZipArchive::SearchGate &gate, std::string &path)
{
    return resolve(zip, written, OFDUitls::joinPaths(rootFolder, written), {}, gate, path);
}

std::string PackageLocator::folderFallback(const std::string &written, const std::string &rootFolder,
                                           const std::string &folder, bool acceptWrittenFullPath)
{
    // With an empty root folder, only the folder name goes in front of the text.
    return acceptWrittenFullPath && OFDUitls::isValidFullPath(written, {"Doc_", folder})
               ? written
               : OFDUitls::joinPaths((std::filesystem::path(rootFolder) / folder).string(), written);
}

PackageLocator::SearchResult PackageLocator::resolveInFolder(ZipArchive *zip, const std::string &written,
                                                             const std::string &rootFolder, const std::string &folder,
                                                             bool acceptWrittenFullPath,
                                                             const ZipArchive::SearchGate &gate, std::string &path)
{
    return resolve(zip, written, folderFallback(written, rootFolder, folder, acceptWrittenFullPath), {}, gate, path);
}

PackageLocator::SearchResult PackageLocator::resolveResource(ZipArchive *zip, const std::string &written,
                                                             const std::string &rootFolder,
                                                             bool acceptWrittenFullPath,
                                                             const ZipArchive::SearchGate &gate, std::string &path)
{
    // For "Res/p0.png" under "Doc_0", the folder fallback may join "Doc_0/Res" with it and repeat
    // "Res"; this path does not. An empty root leaves it empty, and resolve() skips it.
    const std::string inDocumentFolder = rootFolder.empty() ? std::string() : OFDUitls::joinPaths(rootFolder, written);
    return resolve(zip, written, folderFallback(written, rootFolder, "Res", acceptWrittenFullPath), inDocumentFolder,
                   gate, path);
}

}  // namespace ofd
