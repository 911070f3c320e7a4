#pragma once
// Turns a location as an XML part writes it into the package entry it means. Parts write locations relative
// to their document's folder, absolute from the package root, or with another letter case than the entry;
// every reader of the engine resolves them the same way:
//   1. the entry of exactly that name (letter case and one leading "/" ignored);
//   2. else the first entry whose name contains the text (letter case ignored);
//   3. else a fallback path, which depends on what is looked for.
// Step 2 searches the entry names under the asker's gate (ZipArchive::SearchGate), when given: a search it
// stops finds nothing now and goes on for the next asker.

#include <string>

#include "package/ZipArchive.h"

namespace ofd {

class PackageLocator {
public:
    PackageLocator() = delete;

    // Steps 1 and 2; "" when neither finds an entry (or there is no archive).
    static std::string findEntry(ZipArchive *zip, const std::string &written,
                                 const ZipArchive::SearchGate &gate = {});
    // Steps 1 and 2, else the document folder joined with the text: how document parts (resource files,
    // page contents, template pages, list parts) are found.
    static std::string resolvePart(ZipArchive *zip, const std::string &written, const std::string &rootFolder,
                                   const ZipArchive::SearchGate &gate = {});
    // Steps 1 and 2, else the text itself when it already starts from a document or the given folder
    // ("Res", "Signs"), else the document folder / folder / text. Images, fonts and signature lists.
    static std::string resolveInFolder(ZipArchive *zip, const std::string &written, const std::string &rootFolder,
                                       const std::string &folder, bool acceptWrittenFullPath,
                                       const ZipArchive::SearchGate &gate = {});
};

}  // namespace ofd
