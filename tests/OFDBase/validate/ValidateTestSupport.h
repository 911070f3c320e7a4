#pragma once
// Helpers of the signature validator's tests: an in-memory package (entries in archive order, looked up
// like the engine's package), corpus packages read whole with libzip, and the loading of a package's
// signatures list.

#include "SignatureStatusInfo.h"
#include "Signatures/PackageFiles.h"
#include "Signatures/Signatures.h"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace validatetest {

using Bytes = std::vector<unsigned char>;

class MemoryPackage : public ofd::PackageFiles {
public:
    bool hasFiles(const std::string &name) const override;
    std::string getRealFile(const std::string &name) const override;
    // The gate is not looked at: these packages are small.
    SearchResult firstContaining(const std::string &name, const std::function<bool(const std::string &)> &accept,
                                 const SearchGate &gate, std::string &found) const override;
    Bytes fetchRaw(const std::string &name) const override;
    // The entry's size, without a fetch: the entries are stored as they are.
    std::uint64_t storedBytesOf(const std::string &name) const override;
    std::string currentDocumentRoot() const override { return documentRoot; }

    // Adds or replaces an entry (replacing keeps its place).
    void put(const std::string &name, const Bytes &bytes);
    void put(const std::string &name, const std::string &text) { put(name, Bytes(text.begin(), text.end())); }
    void remove(const std::string &name);
    Bytes get(const std::string &name) const { return fetchRaw(name); }
    std::string text(const std::string &name) const;
    // Flips one bit of the entry's byte at `offset` (from the end when negative).
    void flipByte(const std::string &name, long offset);

    std::vector<std::pair<std::string, Bytes>> entries;
    std::string documentRoot = "Doc_0";
    // How often each entry was fetched, how often each name was looked up, and how many names
    // the searches by contained text looked at.
    mutable std::map<std::string, int> fetches;
    mutable std::map<std::string, int> lookups;
    mutable std::size_t namesSearched = 0;
};

// Every entry of a corpus package (e.g. "ofd/seal_v4.ofd").
std::shared_ptr<MemoryPackage> corpusPackage(const char *relative);

// The package's signatures list loaded from the list entry, as the engine loads it.
std::shared_ptr<ofd::Signatures> loadSignatures(const std::shared_ptr<MemoryPackage> &package,
                                                const std::string &listEntry);

// What the user is told of a record: its verdict and the findings (check, status) that word it.
std::vector<std::pair<int, int>> toldOf(const ofd::SignatureStatusInfo &record);

}  // namespace validatetest
