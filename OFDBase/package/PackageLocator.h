#pragma once
// Turns a location as an XML part writes it into the package entry it means. Parts write locations relative
// to their document's folder, absolute from the package root, or with another letter case than the entry;
// every reader of the engine resolves them the same way:
//   1. the entry of exactly that name (letter case and one leading "/" ignored), else the entry of exactly the
//      fallback path of step 3, both found in the archive's name table;
//   2. else the first entry whose name contains the text (letter case ignored);
//   3. else a fallback path, which depends on what is looked for.
// Trying the fallback path in the table before step 2 keeps the ordinary case (a page written relative to its
// document's folder) off the search through every entry name, which would cost each of a document's thousands
// of pages the names before its own.
// Step 2 searches the entry names under the asker's gate (ZipArchive::SearchGate): a search the gate stops
// answers Stopped, never a fallback, and goes on where it was for the next asker.

#include <string>

#include "package/ZipArchive.h"

namespace ofd {

class PackageLocator {
public:
    using SearchResult = ZipArchive::SearchResult;

    PackageLocator() = delete;

    // Steps 1 and 2 (without a fallback) into `entry`: Found, None (entry empty, also without an archive) or
    // Stopped (entry empty).
    static SearchResult findEntry(ZipArchive *zip, const std::string &written, const ZipArchive::SearchGate &gate,
                                  std::string &entry);
    // Steps 1 to 3 with the document folder joined with the text as the fallback: how document parts (resource
    // files, page contents, template pages, list parts) are found. Found: `path` is the entry; None: `path` is
    // the fallback; Stopped: `path` is empty.
    static SearchResult resolvePart(ZipArchive *zip, const std::string &written, const std::string &rootFolder,
                                    const ZipArchive::SearchGate &gate, std::string &path);
    // Steps 1 to 3 with the fallback the text itself when it already starts from a document or the given
    // folder ("Res", "Signs") and acceptWrittenFullPath is set, else the document folder / folder / text.
    // Images, fonts, signature lists, annotation and attached files. Answers as resolvePart.
    static SearchResult resolveInFolder(ZipArchive *zip, const std::string &written, const std::string &rootFolder,
                                        const std::string &folder, bool acceptWrittenFullPath,
                                        const ZipArchive::SearchGate &gate, std::string &path);
    // resolveInFolder in the "Res" folder for a picture or font file, which also tries in the table, before the
    // search, the document folder joined with the text: a resource file sits in its document's folder, and
    // without a base folder of its own its locations are relative to that folder ("Res/p0.png" of
    // Doc_0/DocumentRes.xml is Doc_0/Res/p0.png).
    static SearchResult resolveResource(ZipArchive *zip, const std::string &written, const std::string &rootFolder,
                                        bool acceptWrittenFullPath, const ZipArchive::SearchGate &gate,
                                        std::string &path);

private:
    // Steps 1 and 2 with `fallback` as step 3; `alsoExact`, when not empty, is tried in the table after the
    // fallback.
    static SearchResult resolve(ZipArchive *zip, const std::string &written, const std::string &fallback,
                                const std::string &alsoExact, const ZipArchive::SearchGate &gate,
                                std::string &path);
    static std::string folderFallback(const std::string &written, const std::string &rootFolder,
                                      const std::string &folder, bool acceptWrittenFullPath);
};

}  // namespace ofd
