#pragma once
// The engine's access to one OFD package, a zip archive of XML parts and resource files. It opens the archive
// from a file or from bytes, reads entries by name as text or bytes (a leading "/" or "\" and the letter case
// of names do not matter), and finds the entry a location in an XML part most likely means. The writing
// operations are for tools; the reader never calls them. Always held by std::shared_ptr; not thread-safe
// (callers serialise access to one document).
//
// Lookups go through an index of the entry names made once per archive state, so that a package of
// thousands of pages is not searched entry by entry for each of its parts: a table of the names under a hash
// keyed for this archive, so that no chosen set of names can crowd it, and a search for a name contained in
// entry names that is linear in the names' bytes, done once per name and state, its answer kept; once such
// searches have cost what the names hold, an index of the names' runs of eight (or four) bytes answers the
// next ones from the few names that hold the rarest run of the name sought (a document whose thousands of
// pages are all found so would otherwise search the names once a page). Reads never trust the size an
// entry declares: a part is read with a bound and refused beyond kMaxPartBytes, and memory is taken as its
// bytes arrive, so that a directory claiming gigabytes over a few stored bytes costs no more than those.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "LargePages.h"
#include "basicStructure/PartWeight.h"
#include "package/ZipEntryReader.h"
#include "package/ZipExtents.h"

namespace libzippp {
class LIBZipArchive;
class ZipEntry;
}

namespace ofd {

class ContainedNameIndex;

class ZipArchive : public std::enable_shared_from_this<ZipArchive> {
public:
    // The most one part (an XML part, a picture, a font file) may inflate to. Real packages stay far below:
    // their largest parts are scanned pictures and font files of some tens of megabytes. A part beyond it is
    // refused with an error in the log and reads as missing, so that a small crafted package cannot make
    // the reader inflate gigabytes.
    static constexpr std::uint64_t kMaxPartBytes = std::uint64_t(256) << 20;
    // A deflated entry of up to this size is inflated whole in one call, several times faster than a piece at a
    // time, taking that much memory for the read.
    static constexpr std::uint64_t kWholeInflateBytes = std::uint64_t(16) << 20;

    // The wrapper's open modes.
    enum ZipOpenMode { ReadOnly = 1, Write = 2, New = 3 };

    ZipArchive();
    ZipArchive(const ZipArchive &) = delete;
    ZipArchive &operator=(const ZipArchive &) = delete;
    // Closes the archive, writing pending changes (a package opened for reading has none).
    virtual ~ZipArchive();

    // With Write, a missing file opens as a new empty archive; a file that is not a zip archive fails: an archive
    // being written is libzip's, its entries read as libzip has them.
    // Read only, the archive's own central directory is read once, here (ZipExtents), and is the package for
    // every reader: each entry is looked up by name in it and read by its record alone (ZipEntryReader), through
    // the file's descriptor held from the open on (a file replaced at its path meanwhile is still the one read),
    // its local header checked again and its CRC-32 checked. An archive whose directory is not one unambiguous
    // directory is refused, with the reason in the log and in refusal().
    bool openZip(const std::filesystem::path &path, const ZipOpenMode &mode);
    // Opens a copy of the bytes, read-only whatever the mode (as openZip opens a file to read); false for empty
    // or damaged bytes.
    bool openZipStream(const std::vector<unsigned char> &bytes, const ZipOpenMode &mode);
    bool isOpen() const;
    // Why the last open to read refused the archive (empty when it did not).
    const std::string &refusal() const { return refused; }
    // Another read-only archive over the same file or bytes and the same directory as this one, read at its
    // open (nothing is read again), for a reader on another thread (this class is not thread-safe); null when
    // this one is not open to read, or when its file no longer has the size it had at the open (it is being
    // written over: this one's reader, under its lock, reads it by the same records).
    std::shared_ptr<ZipArchive> openAgain() const;
    void setOpenMode(const ZipOpenMode &mode) { this->mode = mode; }
    ZipOpenMode getOpenMode() const { return mode; }
    // Closes the archive, writing pending changes to its own file (path is not used).
    bool save(const std::filesystem::path &path);

    // The whole entry whose name equals the given one without regard to case (leading separator removed);
    // empty when there is none or it cannot be read.
    std::string fetchString(const std::string &name);
    std::vector<unsigned char> fetchRaw(const std::string &name);
    // fetchString in a buffer that holds a part of megabytes in large pages (a page's content, parsed once).
    largepages::Text fetchText(const std::string &name);
    bool hasFiles(const std::string &name);
    // What a search of the entry names may go on spending: asked before each piece of names (at most
    // kSearchPiece of them) and told the bytes the piece before compared (none before the first), the work
    // done, it returns false once the asker no longer wants the answer (aborted, or out of budget). A search
    // through the index of contained names asks before each piece of the index's making and of the names it
    // checks, but checks its first few kilobytes of names unasked. An empty gate lets the search run to its end.
    using SearchGate = std::function<bool(std::uint64_t bytes)>;
    static constexpr std::uint64_t kSearchPiece = std::uint64_t(64) << 10;
    // The full name of the first entry (in archive order) that contains the name, compared without regard to
    // ASCII letter case; "" when none does, or when the gate (see SearchGate) stopped the search. In a package
    // with two documents, "Pages/Page_0/Content.xml" finds the page of whichever document comes first.
    std::string getRealFile(const std::string &name, const SearchGate &gate = {});
    // Every entry name that contains the name, in archive order, compared the same way.
    std::vector<std::string> getRealFiles(const std::string &name);
    // The first of those that `accept` takes, found without looking at the names after it; "" when none.
    std::string firstContaining(const std::string &name, const std::function<bool(const std::string &)> &accept);

    enum class SearchResult { Found, None, Stopped };
    // firstContaining under the asker's gate, the entry taken into `found`. A name is searched once per
    // archive state: the entries found and where the search got to are kept, so that the next asker of the
    // same name pays nothing for the names already searched; a search the gate stopped goes on from there
    // for the next asker. An empty `accept` takes the first entry.
    SearchResult firstContaining(const std::string &name, const std::function<bool(const std::string &)> &accept,
                                 const SearchGate &gate, std::string &found);

    // The work the name lookups of this archive have done, for tests of their bounds: entry names asked of
    // libzip (only for an archive being written: one to read has them from its own directory), slots of the
    // name table looked at, characters compared (and grams hashed) by the searches for a contained name, and
    // bytes of names read making the index of contained names.
    struct NameWork {
        std::uint64_t listed = 0;
        std::uint64_t probes = 0;
        std::uint64_t compared = 0;
        std::uint64_t indexed = 0;
    };
    NameWork nameWork() const { return work; }

    // How a read ended. Missing also for a damaged entry, whose bytes are not those its record names (its local
    // header no longer agrees, its data is cut off, does not inflate to its size or fails its CRC-32): it is
    // logged at WARN by name, and a read in pieces has then withheld its last piece.
    enum class ReadResult { Read, Missing, TooLarge, Stopped };
    // Hands the entry (named as for fetchRaw) to `piece` a piece at a time: a deflated one of up to
    // kWholeInflateBytes is inflated whole in one call first, a larger one as it inflates, so that it is never
    // held whole; `piece` returning false stops the read. An entry that declares more than `maxBytes` or
    // kMaxPartBytes is not read (the declared size is all a read ever gives).
    ReadResult readInPieces(const std::string &name, std::uint64_t maxBytes,
                            const std::function<bool(const unsigned char *, std::size_t)> &piece);
    // readInPieces that first tells `declared` the size of an entry it is about to read, as far as the bytes
    // the archive stores for it can give that size (a room to reserve, not a promise).
    ReadResult readInPieces(const std::string &name, std::uint64_t maxBytes,
                            const std::function<void(std::uint64_t)> &declared,
                            const std::function<bool(const unsigned char *, std::size_t)> &piece);
    // The entry (named as for readInPieces) read whole into out, where its reader takes it (a picture's decoder
    // reads it in place), with no block between: an entry of up to kWholeInflateBytes is read or inflated into
    // out in one call, `gate` told its size first; a larger one is read into out a piece at a time, `gate` told
    // each piece's size before it is kept. `gate` returning false stops the read. out is empty unless Read.
    ReadResult readWhole(const std::string &name, std::uint64_t maxBytes, std::vector<unsigned char> &out,
                         const std::function<bool(std::size_t)> &gate);
    // fetchRaw that says how the read ended: TooLarge for an entry declaring more than kMaxPartBytes, Missing
    // for one absent or that cannot give its bytes. out is empty unless Read.
    ReadResult fetchRaw(const std::string &name, std::vector<unsigned char> &out);
    // Whether a part read for the model may go on, told the weight of what has inflated so far.
    using WeightCheck = std::function<bool(const PartWeight &)>;
    // An XML part (named as for fetchString) read whole for the model and weighed as it inflates, a piece of
    // at most 4 MB at a time: the weight of the whole text (PartWeights::weigh) goes to weight. Stopped as soon
    // as `within` refuses the weight so far (asked after each piece, and of the whole part's), with at most what
    // was read and its weight (never to be parsed): a part over its bound is never inflated whole, nor given
    // room for it, and one under it is inflated into room made once.
    ReadResult fetchWeighed(const std::string &name, std::string &text, PartWeight &weight, const WeightCheck &within);
    ReadResult fetchWeighed(const std::string &name, largepages::Text &text, PartWeight &weight,
                            const WeightCheck &within);
    // The bytes the whole-part reads (fetchString, fetchText, fetchRaw, fetchWeighed) have made room for so
    // far, added up.
    std::uint64_t committedBytes() const { return committed; }
    // The stored (compressed) size of all entries, as the archive declares them, each at most the bytes
    // between its local header and the next entry's (or the end), and at most the size of the archive's file
    // (or bytes) when it was opened.
    std::uint64_t storedBytes();
    // What the entry (named as for fetchRaw) stores, as its directory record declares it and at most the
    // bytes up to the next entry; 0 when there is no such entry.
    std::uint64_t storedBytesOf(const std::string &name);
    // What the entry (named as for fetchRaw) declares it inflates to (a claim, never a room to make); 0 when
    // there is no such entry.
    std::uint64_t declaredBytesOf(const std::string &name);

    bool addFile(const std::string &entryName, const std::filesystem::path &file);
    bool addEntry(const std::string &directoryName);
    bool addData(const std::string &entryName, const void *data, std::int64_t length, bool freeData);
    bool addData(const std::string &entryName, const std::vector<signed char> &data, bool freeData);
    int renameEntry(const std::string &name, const std::string &newName);
    int deleteEntry(const std::string &name);
    // Writes every entry below folder (created when missing). Entries with an absolute name or a ".." part,
    // or whose target would leave the folder, are refused; false when any entry was refused or not written.
    bool extractZip(const std::filesystem::path &folder);
    static bool compressZip(const std::filesystem::path &folder, const std::filesystem::path &zipFile);

private:
    struct NameIndex;
    class DirectoryNames;
    struct Containing;
    struct Held;
    // An entry found for a read: its index in the archive and its record (or, in an archive being written,
    // libzip's entry).
    struct Located;
    // Reads the directory of the file or bytes held to read, as openZip says; false (refused set) when it is
    // not taken.
    bool openToRead();
    // The entry at that archive index; null when there is none.
    Located entryAt(std::int64_t index);
    // The index of the current entry names, made on first use after opening or a change.
    const NameIndex &names();
    // Hands each entry name that contains `wanted` (already folded) to `visit`, in archive order, until it
    // returns false (Found) or the gate stops the search (Stopped); None when no name was taken.
    SearchResult visitNamesContaining(const std::string &wanted, const std::function<bool(std::string_view)> &visit,
                                      const SearchGate &gate);
    // The kept search for `wanted` (folded), made when there is none.
    std::shared_ptr<Containing> containingSearch(const std::string &wanted);
    // Which of the indexes of contained names (of long or short grams) answers a name as long as `wanted`: -1
    // for a name shorter than the short grams.
    static int indexKind(const std::string &wanted);
    // Whether a fresh search for `wanted` goes through its index of contained names: once the searches through
    // every name for names it can answer have compared as many bytes as the names hold.
    bool indexPays(const std::string &wanted);
    // Makes that index, or goes on making it, under the gate; false when the gate stopped it. `spent` carries
    // the bytes read since the gate was last asked.
    bool makeIndex(int kind, const SearchGate &gate, std::uint64_t &spent);
    SearchResult visitCandidates(Containing &search, const std::function<bool(std::string_view)> &visit,
                                 const SearchGate &gate, std::uint64_t spent);
    void finishSearch(Containing &search);
    void forgetNames();
    // The entry named as for fetchRaw, without a log line; a null entry when there is none.
    Located entryNamed(const std::string &name);
    // The entry named as for fetchRaw that a read of at most maxBytes may take; a null entry, with failure
    // saying why, otherwise.
    Located entryToRead(const std::string &name, std::uint64_t maxBytes, ReadResult &failure);
    // The most bytes an entry can inflate to from what the archive stores for it.
    std::uint64_t possibleSize(const Located &found);
    // The entry's reader by its record; only for an entry of an archive opened to read.
    ZipEntryReader readerOf(const Located &found) const;
    // What a read of the entry gave, logged when the entry is damaged.
    ReadResult ended(const Located &found, ZipEntryReader &reader, ZipEntryReader::Result result) const;
    // The whole entry into the room, in one read (see ZipEntryReader::readWhole): Missing also for an entry
    // that is not read so (an archive's being written, a method not read here), which the pieces read takes.
    ReadResult readEntryWhole(const Located &found, const ZipEntryReader::Room &room, bool wholeRoom = false);
    // The entry a piece at a time (a deflated one of up to kWholeInflateBytes inflated whole
    // first and handed over in pieces).
    ReadResult readEntryInPieces(const Located &found, const std::function<bool(const unsigned char *, std::size_t)> &piece,
                                 std::uint64_t pieceBytes);
    // The whole entry into out, which stays empty unless Read.
    template <typename Bytes>
    ReadResult readPart(const std::string &name, Bytes &out);
    // The whole entry into out, handing `arrived` each piece as it comes; Stopped when arrived refuses one
    // (out then holds no more than what was read). A deflated entry larger than a piece is handed over as it
    // inflates through a piece of memory, then inflated into room of its size once it has passed, asking
    // stillWanted between pieces.
    template <typename Bytes>
    ReadResult readInPlace(const Located &found, Bytes &out,
                           const std::function<bool(const char *, std::uint64_t)> &arrived,
                           const std::function<bool()> &stillWanted);
    template <typename Bytes>
    ReadResult readWeighed(const std::string &name, Bytes &out, PartWeight &weight, const WeightCheck &within);

    std::shared_ptr<libzippp::LIBZipArchive> archive;
    std::shared_ptr<const NameIndex> index;
    // The searches for contained names of the current index, by folded name, and the bytes they keep.
    std::unordered_map<std::string, std::shared_ptr<Containing>, std::function<std::size_t(const std::string &)>>
        searches;
    std::uint64_t searchBytes = 0;
    // The indexes of the current names' long and short grams, each made once the searches through every name
    // for names it answers have cost as much as the names hold; what those searches compared until then.
    std::array<std::unique_ptr<ContainedNameIndex>, 2> containedIndexes;
    std::array<std::uint64_t, 2> searchedWithoutIndex{};
    // How often each byte occurs in the current index's folded names, counted for its first search.
    std::unique_ptr<std::array<std::uint64_t, 256>> byteCounts;
    // The key of this archive's name table and searches.
    std::size_t key;
    NameWork work;
    ZipOpenMode mode = ReadOnly;
    // The file opened (empty for bytes) and the size of the file or bytes opened; 0 when not known.
    std::filesystem::path filePath;
    std::uint64_t fileBytes = 0;
    // What an archive opened to read reads: the file's descriptor, held from the open on, or the bytes it was
    // opened from; shared with the archives opened again over it. Null for an archive being written.
    std::shared_ptr<const Held> held;
    std::string refused;
    std::uint64_t committed = 0;
};

}  // namespace ofd
