#pragma once
// Read access to the files of an opened OFD package, as the signature reader and the validator need it.
// Entry names compare without regard to case and without one leading "/" or backslash.

#include "package/ZipArchive.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ofd {

class PackageFiles {
public:
    virtual ~PackageFiles() = default;

    // Whether an entry of exactly that name exists.
    virtual bool hasFiles(const std::string &name) const = 0;
    // The full name of the first entry whose name contains the text; empty when none does.
    virtual std::string getRealFile(const std::string &name) const = 0;
    // What a search of the entry names may go on spending, as for ZipArchive: told the bytes of names each
    // piece compares, false ends the search (Stopped).
    using SearchGate = ZipArchive::SearchGate;
    using SearchResult = ZipArchive::SearchResult;
    // The first entry, in package order, whose name contains the text and that `accept` takes, into `found`
    // (empty unless Found). The search stops there. By default only the first containing entry is offered,
    // found in one step without a look at the gate.
    virtual SearchResult firstContaining(const std::string &name,
                                         const std::function<bool(const std::string &)> &accept,
                                         const SearchGate &gate, std::string &found) const;
    // The entry's bytes; empty when it is missing or cannot be read.
    virtual std::vector<unsigned char> fetchRaw(const std::string &name) const = 0;

    enum class ReadResult { Read, Missing, TooLarge, Stopped };
    using Piece = std::function<bool(const unsigned char *data, std::size_t length)>;
    // Hands the entry's bytes to `piece` as they are read, in pieces, so that a large entry is never held
    // whole; `piece` returning false stops the read (Stopped). An entry that holds, or says it holds, more
    // than `maxBytes` is not read (TooLarge); a missing or unreadable one is Missing. By default the entry is
    // fetched whole and handed over as one piece.
    virtual ReadResult readInPieces(const std::string &name, std::uint64_t maxBytes, const Piece &piece) const;
    // readInPieces that first tells `declared` what the entry is about to give, as far as its stored bytes can
    // give it, so that a reader holding the bytes whole makes room once (by default it is not told).
    using Declared = std::function<void(std::uint64_t bytes)>;
    virtual ReadResult readSized(const std::string &name, std::uint64_t maxBytes, const Declared &declared,
                                 const Piece &piece) const;
    // What the package's entries take stored (compressed); 0 when not known.
    virtual std::uint64_t storedBytes() const { return 0; }
    // What one entry takes stored; 0 when not known.
    virtual std::uint64_t storedBytesOf(const std::string &) const { return 0; }
    // The root folder of the package's current document ("Doc_0"); empty when there is none.
    virtual std::string currentDocumentRoot() const { return {}; }

    // The entry a location written in an XML part means: the entry of that name, else the first entry whose
    // name contains it, searched under the asker's gate, into `entry` (empty unless Found). (A signature
    // description's own locations are found through DescriptionLocations.)
    SearchResult findEntry(const std::string &location, const SearchGate &gate, std::string &entry) const;
};

}  // namespace ofd
