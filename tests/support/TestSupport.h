#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include <QString>

class QImage;

namespace marvane::test {

// The read-only folder of real documents: $MARVANE_CORPUS, else tests/corpus of the repository.
QString corpusDir();
// A file in the corpus, e.g. corpusPath("ofd/helloworld.ofd"); fails the current test when it is missing.
QString corpusPath(const QString &relative);

// Entry name -> entry bytes (std::string holds any bytes, NUL included). Entries ending in "/" are folders.
using ZipEntries = std::map<std::string, std::string>;

// A zip archive (deflated entries, or stored ones) holding exactly the given entries, as bytes. Storing makes
// an archive of thousands of entries quickly: deflating starts afresh for each entry.
enum class ZipMethod { Deflate, Store };
std::string buildZip(const ZipEntries &entries, ZipMethod method = ZipMethod::Deflate);
// The same with entries of that many zero bytes besides (name -> bytes), made as they are deflated, so that
// a package naming gigabytes of parts is written without holding them.
std::string buildZip(const ZipEntries &entries, const std::map<std::string, std::uint64_t> &zeroEntries);
// Overwrites the 32-bit inflated size an entry of a buildZip archive declares, and its stored size when given,
// in its local header and its central directory record; false unless both were found.
bool claimSizes(std::string &zip, const std::string &entry, std::uint32_t size,
                std::optional<std::uint32_t> stored = std::nullopt);
// Writes buildZip(entries) to a file; returns false when the file cannot be written.
bool writeZip(const QString &path, const ZipEntries &entries);

// An image encoded as PNG bytes (for pictures placed in fixture packages).
std::string pngBytes(const QImage &image);

// Reads a whole file as bytes; empty when it cannot be read.
std::string readFileBytes(const QString &path);

}  // namespace marvane::test
