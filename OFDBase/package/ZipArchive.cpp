#include "package/ZipArchive.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <future>
#include <mutex>
#include <optional>
#include <system_error>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>

#include <fstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "FileIO.h"
#include "NanoLog.h"
#include "StrC.h"
#include "libzippp/LIBZipArchive.h"
#include "package/ContainedNameIndex.h"
#include "package/ContainedNameSearch.h"
#include "package/ZipExtents.h"

#include <QHashFunctions>
#include <QRandomGenerator>

namespace fs = std::filesystem;
using libzippp::LIBZipArchive;
using libzippp::State;
using libzippp::ZipEntry;

namespace ofd {

namespace {

// Where an entry is written below root, or an empty path when the entry must not be written: an absolute
// name, a ".." part, or a target that leaves root through a link already inside it.
fs::path extractionTarget(const fs::path &root, const std::string &entryName)
{
    const fs::path name(entryName);
    if (entryName.empty() || name.has_root_directory() || name.has_root_name())
        return {};
    for (const fs::path &part : name) {
        if (part == "..")
            return {};
    }
    std::error_code error;
    const fs::path target = fs::weakly_canonical(root / name, error);
    if (error)
        return {};
    const fs::path inside = target.lexically_relative(root);
    if (inside.empty() || *inside.begin() == "..")
        return {};
    return target;
}

// Names compare without regard to ASCII letter case, as the package's readers always have.
template <typename Text>
Text folded(Text text)
{
    // Through a table, so that the names of a whole package fold in a few steps a byte.
    static const std::array<char, 256> upper = [] {
        std::array<char, 256> table{};
        for (size_t byte = 0; byte < table.size(); ++byte)
            table[byte] = static_cast<char>(byte >= 'a' && byte <= 'z' ? byte - 'a' + 'A' : byte);
        return table;
    }();
    for (char &c : text)
        c = upper[static_cast<unsigned char>(c)];
    return text;
}

// Bytes are read in pieces of this size, so that memory follows what the entry really holds.
constexpr std::uint64_t kReadPiece = std::uint64_t(1) << 20;
// A part read for the model comes in larger pieces: one of a few megabytes (a dense page) is then inflated in
// one call, and a refused one inflates at most this much past its bound.
constexpr std::uint64_t kWeighedPiece = std::uint64_t(4) << 20;
// The largest weighed part inflated into its room in one call, which takes some tens of milliseconds.
constexpr std::uint64_t kInflatedWhole = std::uint64_t(16) << 20;

}  // namespace

struct ZipArchive::NameIndex {
    // Every name is kept twice in one block each, as written and folded, each followed by '\n', so that a
    // package of thousands of entries makes a few blocks rather than a few strings for every entry; the
    // blocks of megabytes, and the table, in large pages (faulting them in page by page would cost more than
    // making them).
    largepages::Text names;              // entry names in archive order
    largepages::Text foldedNames;        // the same names folded, at the same places
    std::vector<size_t> starts;          // where each name starts in both
    std::vector<std::int64_t> entries;   // the archive index of each name
    std::uint64_t storedBytes = 0;       // the compressed sizes all entries can store, added up
    ZipExtents extents;                  // what each entry can store, when the archive's directory is read
    std::uint64_t fileBytes = 0;

    // The most bytes the entry at that index can store: to the next entry, else to the archive's end.
    std::uint64_t room(std::uint64_t index) const
    {
        if (extents.known() && index < extents.entries())
            return extents.room(index);
        return fileBytes > 0 ? fileBytes : UINT64_MAX;
    }

    size_t count() const { return starts.size(); }

    void reserve(size_t entries, std::uint64_t nameBytes)
    {
        starts.reserve(entries);
        this->entries.reserve(entries);
        names.reserve(static_cast<size_t>(nameBytes) + entries);
    }
    // Adds the name of the entry at that archive index, which can store `stored` bytes.
    void add(std::string_view name, std::int64_t entry, std::uint64_t stored)
    {
        starts.push_back(names.size());
        entries.push_back(entry);
        names += name;
        names += '\n';
        storedBytes = stored > UINT64_MAX - storedBytes ? UINT64_MAX : storedBytes + stored;
    }
    void forgetNames()
    {
        names.clear();
        starts.clear();
        entries.clear();
        storedBytes = 0;
    }
    // Once every name is added: folds them and makes the lookup.
    void finish(std::size_t key, std::uint64_t &probes)
    {
        foldedNames = folded(names);
        makeLookup(key, probes);
    }
    // The name at that position, as written or folded.
    std::string_view name(size_t position) const { return at(names, position); }
    std::string_view foldedName(size_t position) const { return at(foldedNames, position); }

    // The position of the name that holds foldedNames[offset].
    size_t positionAt(size_t offset) const
    {
        return static_cast<size_t>(std::upper_bound(starts.begin(), starts.end(), offset) - starts.begin()) - 1;
    }

    // The first position whose folded name is `wanted`; npos when there is none. Each slot looked at adds one
    // to probes.
    size_t find(std::string_view wanted, std::uint64_t &probes) const
    {
        if (slotsOfNames.empty())
            return std::string::npos;
        const size_t mask = slotsOfNames.size() - 1;
        for (size_t slot = hash(wanted) & mask;; slot = (slot + 1) & mask) {
            ++probes;
            if (slotsOfNames[slot] == 0)
                return std::string::npos;
            if (foldedName(slotsOfNames[slot] - 1) == wanted)
                return slotsOfNames[slot] - 1;
        }
    }

    // Makes the lookup of every folded name, the first position keeping a name that comes again, under the
    // archive's own key: names chosen to share slots under a hash anyone can compute share none here.
    void makeLookup(std::size_t key, std::uint64_t &probes)
    {
        seed = key;
        size_t size = 16;
        while (size < 2 * count())
            size *= 2;
        slotsOfNames.assign(size, 0);
        for (size_t position = 0; position < count(); ++position) {
            const std::string_view wanted = foldedName(position);
            longest = std::max(longest, wanted.size());
            size_t slot = hash(wanted) & (size - 1);
            for (++probes; slotsOfNames[slot] != 0 && foldedName(slotsOfNames[slot] - 1) != wanted; ++probes)
                slot = (slot + 1) & (size - 1);
            if (slotsOfNames[slot] == 0)
                slotsOfNames[slot] = position + 1;
        }
    }

    // The length of the longest name: no longer name is contained in any.
    size_t longestName() const { return longest; }

private:
    std::string_view at(const largepages::Text &joined, size_t position) const
    {
        const size_t end = position + 1 < starts.size() ? starts[position + 1] : joined.size();
        return std::string_view(joined).substr(starts[position], end - 1 - starts[position]);
    }

    // Qt's string hash keyed with the archive's seed (SipHash, or its AES-based hash where the processor has
    // the instructions).
    size_t hash(std::string_view name) const { return qHashBits(name.data(), name.size(), seed); }

    // An open-addressed table of positions + 1 (0: free), at most half full: a lookup takes no allocation
    // per name, as a node-based map would.
    std::vector<size_t, largepages::Allocator<size_t>> slotsOfNames;
    std::size_t seed = 0;
    size_t longest = 0;
};

// The names of the archive's own directory, read in one piece, in libzip's order: libzip is asked only for
// the names it gives otherwise than stored.
class ZipArchive::DirectoryNames final : public ZipExtents::RecordVisitor {
public:
    DirectoryNames(NameIndex &made, ZipArchive &zip) : made(made), zip(zip) {}
    void start(size_t entries, std::uint64_t nameBytes) override { made.reserve(entries, nameBytes); }
    void take(const ZipExtents::Record &record) override
    {
        const auto entry = static_cast<std::int64_t>(made.count());
        const std::uint64_t stored = std::min(record.stored, record.room);
        if (zip.throughViews)
            zip.directory.append(record.bytes);
        if (record.plain) {
            made.add(record.name, entry, stored);
            return;
        }
        ++zip.work.listed;
        const std::optional<std::string> name = zip.libzipName(entry, record);
        failed = failed || !name;
        made.add(name ? *name : std::string(), entry, stored);
    }
    // Whether a name libzip was asked for could not be had.
    bool failed = false;

private:
    NameIndex &made;
    ZipArchive &zip;
};

const ZipArchive::NameIndex &ZipArchive::names()
{
    if (index)
        return *index;
    auto made = std::make_shared<NameIndex>();
    made->fileBytes = fileBytes;
    if (isOpen()) {
        // Read through views, the archive is what its whole directory says; open whole, it is what libzip counts.
        const LIBZipArchive *whole = throughViews ? nullptr : archive.get();
        const auto count = whole ? static_cast<size_t>(std::max<std::int64_t>(whole->getNbEntries(State::Current), 0)) : 0;
        // An archive file being changed is not yet what the file holds (bytes are always read only).
        if ((mode == ReadOnly || filePath.empty()) && fileBytes > 0) {
            directory.clear();
            DirectoryNames fromDirectory(*made, *this);
            made->extents = readExtents(&fromDirectory);
            const bool agrees = !fromDirectory.failed &&
                                (whole ? made->extents.entries() == count && made->count() == count
                                       : made->extents.whole() && made->count() == made->extents.entries());
            if (!agrees) {
                made->extents = ZipExtents();
                made->forgetNames();
                directory = std::string();
            }
        }
        if (whole && made->count() != count) {
            made->reserve(count, 0);
            // What each entry can store is known only from the directory read whole.
            made->extents = ZipExtents();
            whole->forEachEntry([&](const ZipEntry &entry) {
                ++work.listed;
                made->add(entry.getName(), static_cast<std::int64_t>(entry.getIndex()),
                          std::min(entry.getCompressedSize(), made->room(entry.getIndex())));
            });
        }
        made->finish(key, work.probes);
    }
    index = made;
    return *index;
}

ZipArchive::ReadResult ZipArchive::readInPieces(const std::string &name, std::uint64_t maxBytes,
                                                const std::function<bool(const unsigned char *, std::size_t)> &piece)
{
    return readInPieces(name, maxBytes, nullptr, piece);
}

struct ZipArchive::Located {
    ZipEntry entry;
    std::shared_ptr<LIBZipArchive> view;
    std::int64_t index = -1;
    bool isNull() const { return entry.isNull(); }
};

ZipArchive::Located ZipArchive::entryToRead(const std::string &name, std::uint64_t maxBytes, ReadResult &failure)
{
    failure = ReadResult::Missing;
    if (!isOpen() || name.empty())
        return {};
    const std::string normalised = StrC::normalizePath(name);
    LOG_INFO << "zip fetchString:" << normalised;
    const NameIndex &known = names();
    const size_t found = known.find(folded(normalised), work.probes);
    if (found == std::string::npos)
        return {};
    Located located = entryAt(known.entries[found]);
    const ZipEntry &entry = located.entry;
    if (!entry.isNull() && entry.getSize() > std::min(maxBytes, kMaxPartBytes)) {
        LOG_CRIT << "package part " << entry.getName() << " declares " << entry.getSize()
                 << " bytes, more than the " << std::min(maxBytes, kMaxPartBytes)
                 << (maxBytes < kMaxPartBytes ? " this read may take" : " one part may hold") << ": not read";
        failure = ReadResult::TooLarge;
        return {};
    }
    return located;
}

struct ZipArchive::WholeOpen {
    std::shared_ptr<LIBZipArchive> archive = std::make_shared<LIBZipArchive>();
    std::atomic<bool> stop{false};
    std::future<bool> opened;
};

namespace {

std::mutex gateMutex;
std::function<void()> wholeOpenGate;

}  // namespace

void ZipArchive::setWholeOpenGate(std::function<void()> gate)
{
    const std::lock_guard<std::mutex> lock(gateMutex);
    wholeOpenGate = std::move(gate);
}

bool ZipArchive::openToRead()
{
    throughViews = true;
    if (names().extents.whole()) {
        auto open = std::make_shared<WholeOpen>();
        std::function<void()> gate;
        {
            const std::lock_guard<std::mutex> lock(gateMutex);
            gate = wholeOpenGate;
        }
        const std::string path = filePath.empty() ? std::string() : readPath.native();
        const void *data = filePath.empty() ? bytes.data() : nullptr;
        const std::uint64_t size = fileBytes;
        // The worker holds the open's state, not this archive: the bytes it reads stay until it has ended
        // (endWholeOpen).
        try {
            open->opened = std::async(std::launch::async, [open = open.get(), gate, path, data, size] {
                if (gate)
                    gate();
                return open->archive->openStoppable(path, data, size, [open] { return open->stop.load(); });
            });
            wholeOpen = std::move(open);
            return true;
        } catch (const std::system_error &) {
            // No thread to be had: opened whole here.
        }
    }
    // A directory this reading cannot take whole (damaged, empty, or no directory at all) is libzip's to judge.
    throughViews = false;
    forgetNames();
    return filePath.empty() ? archive->open(bytes.data(), static_cast<unsigned int>(bytes.size()),
                                            LIBZipArchive::ReadOnly, false)
                            : archive->open(readPath.native(), "", LIBZipArchive::None, LIBZipArchive::ReadOnly, false);
}

const LIBZipArchive *ZipArchive::wholeArchive(bool wait)
{
    if (wholeOpen &&
        (wait || wholeOpen->opened.wait_for(std::chrono::seconds(0)) == std::future_status::ready)) {
        if (wholeOpen->opened.get()) {
            archive = wholeOpen->archive;
            throughViews = false;
            directory = std::string();
        } else {
            // Its entries are still read one at a time, each as libzip reads it.
            LOG_WARN << "libzip does not open the package " << filePath.string() << " whole";
        }
        wholeOpen.reset();
    }
    return archive && archive->isOpen() ? archive.get() : nullptr;
}

void ZipArchive::endWholeOpen()
{
    if (!wholeOpen)
        return;
    wholeOpen->stop = true;
    wholeOpen->opened.wait();
    wholeOpen.reset();
}

std::shared_ptr<LIBZipArchive> ZipArchive::openView(std::uint64_t directory, std::string_view record)
{
    auto view = std::make_shared<LIBZipArchive>();
    const bool opened = filePath.empty()
                            ? view->openOneEntry({}, bytes.data(), bytes.size(), directory, std::string(record))
                            : view->openOneEntry(readPath.native(), nullptr, fileBytes, directory, std::string(record));
    ++work.views;
    return opened ? view : nullptr;
}

ZipArchive::Located ZipArchive::entryAt(std::int64_t index)
{
    Located located;
    located.index = index;
    const LIBZipArchive *whole = wholeArchive(false);
    if (whole == nullptr && throughViews) {
        // The record as read at the open: the file may have changed since.
        const ZipExtents &extents = names().extents;
        const auto [at, length] = extents.record(static_cast<std::uint64_t>(index));
        const std::uint64_t from = at - extents.directoryStart();
        if (length > 0 && at >= extents.directoryStart() && from + length <= directory.size())
            located.view = openView(extents.directoryStart(), std::string_view(directory).substr(from, length));
        if (located.view) {
            located.entry = located.view->getEntry(0, State::Current);
            return located;
        }
        whole = wholeArchive(true);
    }
    if (whole != nullptr)
        located.entry = whole->getEntry(index, State::Current);
    return located;
}

std::optional<std::string> ZipArchive::libzipName(std::int64_t index, const ZipExtents::Record &record)
{
    if (!throughViews)
        return archive->getEntry(index, State::Current).getName();
    const std::shared_ptr<LIBZipArchive> view = openView(record.directory, record.bytes);
    if (!view)
        return std::nullopt;
    return view->getEntry(0, State::Current).getName();
}

ZipExtents ZipArchive::readExtents(ZipExtents::RecordVisitor *visitor) const
{
    if (filePath.empty()) {
        return ZipExtents::read(
            [this](std::uint64_t offset, std::uint64_t length, char *into) { return readAt(offset, length, into); },
            bytes.size(), visitor);
    }
    std::ifstream file(readPath, std::ios::binary);
    if (!file)
        return {};
    return ZipExtents::read(
        [&file, this](std::uint64_t offset, std::uint64_t length, char *into) {
            return readAt(offset, length, into, &file);
        },
        fileBytes, visitor);
}

std::uint64_t ZipArchive::readAt(std::uint64_t offset, std::uint64_t length, char *into, std::ifstream *opened) const
{
    if (filePath.empty()) {
        if (offset >= bytes.size())
            return 0;
        const std::uint64_t available = std::min<std::uint64_t>(length, bytes.size() - offset);
        std::memcpy(into, bytes.data() + offset, static_cast<std::size_t>(available));
        return available;
    }
    std::ifstream own;
    std::ifstream &file = opened != nullptr ? *opened : own;
    if (opened == nullptr)
        own.open(readPath, std::ios::binary);
    file.clear();
    // A directory that claims more than the file held at the open reads no more than that.
    if (!file || offset >= fileBytes || !file.seekg(static_cast<std::streamoff>(offset)))
        return 0;
    file.read(into, static_cast<std::streamsize>(std::min(length, fileBytes - offset)));
    return static_cast<std::uint64_t>(file.gcount());
}

std::uint64_t ZipArchive::possibleSize(const Located &found)
{
    // Stored bytes never run past the next entry (or the archive's end), and a deflate stream gives at most
    // about 1,032 bytes for each.
    const ZipEntry &entry = found.entry;
    const std::uint64_t stored = std::min(entry.getCompressedSize(), names().room(found.index));
    switch (entry.getCompressionMethod()) {
    case libzippp::CompressionMethod::Store: return stored;
    case libzippp::CompressionMethod::Deflate: return stored > UINT64_MAX / 1032 ? UINT64_MAX : stored * 1032;
    default: return 0;
    }
}

ZipArchive::ReadResult ZipArchive::readEntryInPieces(const ZipEntry &entry,
                                                     const std::function<bool(const unsigned char *, std::size_t)> &piece,
                                                     std::uint64_t pieceBytes)
{
    bool stopped = false;
    const int result = entry.getArchive()->readEntry(
        entry,
        [&](const void *data, std::uint64_t length) {
            stopped = !piece(static_cast<const unsigned char *>(data), static_cast<std::size_t>(length));
            return !stopped;
        },
        State::Current, pieceBytes);
    if (stopped)
        return ReadResult::Stopped;
    return result == 0 ? ReadResult::Read : ReadResult::Missing;
}

ZipArchive::ReadResult ZipArchive::readInPieces(const std::string &name, std::uint64_t maxBytes,
                                                const std::function<void(std::uint64_t)> &declared,
                                                const std::function<bool(const unsigned char *, std::size_t)> &piece)
{
    ReadResult failure = ReadResult::Missing;
    const Located found = entryToRead(name, maxBytes, failure);
    if (found.isNull())
        return failure;
    if (declared)
        declared(std::min(found.entry.getSize(), possibleSize(found)));
    return readEntryInPieces(found.entry, piece, kReadPiece);
}

ZipArchive::ReadResult ZipArchive::readWhole(const std::string &name, std::uint64_t maxBytes,
                                             std::vector<unsigned char> &out,
                                             const std::function<bool(std::size_t)> &gate)
{
    out.clear();
    ReadResult result = ReadResult::Missing;
    const Located found = entryToRead(name, maxBytes, result);
    if (found.isNull())
        return result;
    const ZipEntry &entry = found.entry;
    const LIBZipArchive &from = *entry.getArchive();
    result = ReadResult::Missing;
    // Bytes the gate has let through before they are read: the whole inflate, which hears no abort, is asked
    // for first, and a damaged entry read again in pieces is not asked for twice.
    std::uint64_t granted = 0;
    if (entry.getSize() <= LIBZipArchive::kWholeInflateBytes && from.inflatesWhole(entry)) {
        if (gate && !gate(static_cast<std::size_t>(entry.getSize())))
            result = ReadResult::Stopped;
        else if (from.inflateInto(entry, [&out](std::uint64_t size) {
                     out.clear();
                     out.resize(static_cast<std::size_t>(size));
                     return reinterpret_cast<char *>(out.data());
                 }))
            result = ReadResult::Read;
        else
            granted = entry.getSize();
    }
    if (result == ReadResult::Missing) {
        out.clear();
        out.reserve(static_cast<std::size_t>(std::min(entry.getSize(), possibleSize(found))));
        bool stopped = false;
        const int read = from.readEntryInto(
            entry,
            [&out, &gate, &stopped, &granted](std::uint64_t had, std::uint64_t more) -> char * {
                const std::uint64_t paid = std::min(granted, more);
                granted -= paid;
                stopped = paid < more && gate && !gate(static_cast<std::size_t>(more - paid));
                if (stopped)
                    return nullptr;
                out.resize(static_cast<std::size_t>(had + more));
                return reinterpret_cast<char *>(out.data() + had);
            },
            State::Current, kReadPiece);
        result = stopped ? ReadResult::Stopped : read == 0 ? ReadResult::Read : ReadResult::Missing;
    }
    if (result != ReadResult::Read)
        std::vector<unsigned char>().swap(out);
    return result;
}

template <typename Bytes>
ZipArchive::ReadResult ZipArchive::readPart(const std::string &name, Bytes &out)
{
    out.clear();
    ReadResult failure = ReadResult::Missing;
    const Located found = entryToRead(name, kMaxPartBytes, failure);
    if (found.isNull())
        return failure;
    const ZipEntry &entry = found.entry;
    // Room is made as the bytes arrive, never from the size the directory declares.
    std::uint64_t room = 0;
    // Most parts are deflated: inflated in one call straight into place.
    if (entry.getArchive()->inflatesWhole(entry)) {
        const bool inflated = entry.getArchive()->inflateInto(entry, [&out, &room](std::uint64_t size) {
            out.clear();
            out.resize(static_cast<size_t>(size));
            room = std::max<std::uint64_t>(room, out.capacity());
            return reinterpret_cast<char *>(out.data());
        });
        if (inflated) {
            committed += room;
            return ReadResult::Read;
        }
        out.clear();
    }
    const auto append = [&out](const unsigned char *data, std::size_t length) {
        // As the container's own element type, so that the bytes are copied as one block.
        const auto *first = reinterpret_cast<const typename Bytes::value_type *>(data);
        out.insert(out.end(), first, first + length);
        return true;
    };
    const ReadResult result = readEntryInPieces(entry, append, kReadPiece);
    committed += std::max<std::uint64_t>(room, out.capacity());
    if (result != ReadResult::Read)
        out.clear();
    return result;
}

template <typename Bytes>
ZipArchive::ReadResult ZipArchive::readWeighed(const std::string &name, Bytes &out, PartWeight &weight,
                                               const WeightCheck &within)
{
    out.clear();
    weight = PartWeight();
    ReadResult result = ReadResult::Missing;
    const Located found = entryToRead(name, kMaxPartBytes, result);
    if (found.isNull())
        return result;
    const ZipEntry &entry = found.entry;
    PartWeigher weigher;
    const auto weigh = [&](const char *data, std::uint64_t length) {
        weigher.add(std::string_view(data, static_cast<std::size_t>(length)));
        return within(weigher.sofar());
    };
    result = readInPlace(entry, out, weigh, [&] { return within(weigher.sofar()); });
    committed += out.capacity();
    weight = result == ReadResult::Read ? weigher.finish() : weigher.sofar();
    if (result == ReadResult::Read && !within(weight))
        result = ReadResult::Stopped;
    if (result != ReadResult::Read && result != ReadResult::Stopped)
        Bytes().swap(out);
    return result;
}

template <typename Bytes>
ZipArchive::ReadResult ZipArchive::readInPlace(const ZipEntry &entry, Bytes &out,
                                               const std::function<bool(const char *, std::uint64_t)> &arrived,
                                               const std::function<bool()> &stillWanted)
{
    const auto at = [&out](std::uint64_t offset) { return reinterpret_cast<char *>(&out[0]) + offset; };
    const LIBZipArchive &from = *entry.getArchive();
    bool weighed = false;
    if (from.inflatesWhole(entry)) {
        // A part of up to a piece inflates in one call, the fastest way, and is then handed over whole.
        if (entry.getSize() <= kWeighedPiece) {
            const bool inflated = from.inflateInto(entry, [&](std::uint64_t size) {
                out.clear();
                out.resize(static_cast<std::size_t>(size));
                return at(0);
            });
            if (inflated)
                return arrived(at(0), out.size()) ? ReadResult::Read : ReadResult::Stopped;
        }
        // A larger one is first looked at as it inflates, a piece at a time through a piece of memory, so that
        // one past its bound is given up within a piece having taken no room; one that passes is then
        // inflated again into room of the size it has shown it has, never grown: in one call up to
        // kInflatedWhole, the fastest way, and a piece at a time past it, where one call would take long
        // enough that an abort asked meanwhile must be heard between pieces.
        out.clear();
        std::uint64_t length = 0;
        const int looked = from.inflateInPieces(
            entry,
            [&](const char *data, std::uint64_t bytes) {
                length += bytes;
                return arrived(data, bytes);
            },
            kReadPiece);
        if (looked == LIBZipArchive::kWriterRefused)
            return ReadResult::Stopped;
        if (looked != 0)
            return ReadResult::Missing;
        if (length <= kInflatedWhole) {
            out.resize(static_cast<std::size_t>(length));
            if (from.inflateInto(entry, at(0)))
                return ReadResult::Read;
        } else {
            out.reserve(static_cast<std::size_t>(length));
            const int filled = from.inflateInPieces(
                entry,
                [&](const char *data, std::uint64_t bytes) {
                    out.append(data, static_cast<std::size_t>(bytes));
                    return stillWanted();
                },
                kReadPiece);
            if (filled == 0)
                return ReadResult::Read;
            if (filled == LIBZipArchive::kWriterRefused)
                return ReadResult::Stopped;
        }
        out.clear();  // a stream longer than it declares: its first bytes come through the chunked read
        weighed = true;
    }
    // Stored entries and other methods come through the archive's reader, piece by piece.
    const auto append = [&](const unsigned char *data, std::size_t length) {
        const auto *first = reinterpret_cast<const typename Bytes::value_type *>(data);
        out.insert(out.end(), first, first + length);
        return weighed || arrived(at(out.size() - length), length);
    };
    return readEntryInPieces(entry, append, kReadPiece);
}

ZipArchive::ReadResult ZipArchive::fetchWeighed(const std::string &name, std::string &text, PartWeight &weight,
                                                const WeightCheck &within)
{
    return readWeighed(name, text, weight, within);
}

ZipArchive::ReadResult ZipArchive::fetchWeighed(const std::string &name, largepages::Text &text, PartWeight &weight,
                                                const WeightCheck &within)
{
    return readWeighed(name, text, weight, within);
}

ZipArchive::ZipArchive()
    : archive(std::make_shared<LIBZipArchive>()),
      searches(0, [this](const std::string &name) { return qHashBits(name.data(), name.size(), key); }),
      key(static_cast<std::size_t>(QRandomGenerator::global()->generate64()))
{
}

ZipArchive::~ZipArchive()
{
    endWholeOpen();
    if (archive)
        archive->close();
    archive.reset();  // before the bytes it may be reading
    releaseFile();
}

void ZipArchive::holdFile(const fs::path &from)
{
    releaseFile();
    readPath = from;
    std::error_code error;
    const std::uintmax_t size = fs::file_size(from, error);
    fileBytes = error ? 0 : static_cast<std::uint64_t>(size);
    descriptor = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    const fs::path held = "/proc/self/fd/" + std::to_string(descriptor);
    if (descriptor < 0 || ::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode) ||
        ::access(held.c_str(), R_OK) != 0) {
        releaseFile();
        return;
    }
    readPath = held;
    fileBytes = static_cast<std::uint64_t>(status.st_size);
}

void ZipArchive::releaseFile()
{
    if (descriptor >= 0)
        ::close(descriptor);
    descriptor = -1;
}

bool ZipArchive::openZip(const fs::path &path, const ZipOpenMode &openMode)
{
    if (!archive || isOpen())
        return false;
    mode = openMode;
    forgetNames();
    filePath = path;
    holdFile(path);
    if (openMode == ReadOnly && fileBytes > 0)
        return openToRead();
    // Anything else libzip opens at the path (an archive written is written there).
    releaseFile();
    readPath = path;
    return archive->open(path.native(), "", LIBZipArchive::None, static_cast<LIBZipArchive::OpenMode>(openMode), false);
}

bool ZipArchive::openZipStream(const std::vector<unsigned char> &data, const ZipOpenMode &openMode)
{
    // An open archive may be reading the current bytes: they cannot be replaced under it.
    if (!archive || data.empty() || data.size() > UINT_MAX || isOpen())
        return false;
    mode = openMode;
    forgetNames();
    filePath.clear();
    releaseFile();
    readPath.clear();
    bytes = data;
    fileBytes = bytes.size();
    if (openToRead())
        return true;
    bytes.clear();
    return false;
}

bool ZipArchive::isOpen() const
{
    return throughViews || (archive && archive->isOpen());
}

std::shared_ptr<ZipArchive> ZipArchive::openAgain(const std::function<bool()> &stopped) const
{
    if (!isOpen())
        return nullptr;
    auto again = std::make_shared<ZipArchive>();
    again->filePath = filePath;
    if (filePath.empty()) {
        again->bytes = bytes;
        again->fileBytes = again->bytes.size();
    } else {
        // The file this one reads, whatever stands at its path now.
        again->holdFile(readPath);
    }
    if (again->fileBytes != fileBytes || fileBytes == 0)
        return nullptr;
    const bool opened = filePath.empty()
                            ? again->archive->openStoppable({}, again->bytes.data(), again->fileBytes, stopped)
                            : again->archive->openStoppable(again->readPath.native(), nullptr, again->fileBytes, stopped);
    return opened ? again : nullptr;
}

bool ZipArchive::save(const fs::path &)
{
    if (!archive)
        return false;
    endWholeOpen();
    throughViews = false;
    directory = std::string();
    archive->close();
    forgetNames();
    return true;
}

std::string ZipArchive::fetchString(const std::string &name)
{
    std::string text;
    if (readPart(name, text) != ReadResult::Read)
        return {};
    return text;
}

largepages::Text ZipArchive::fetchText(const std::string &name)
{
    largepages::Text text;
    if (readPart(name, text) != ReadResult::Read)
        return {};
    return text;
}

std::vector<unsigned char> ZipArchive::fetchRaw(const std::string &name)
{
    std::vector<unsigned char> raw;
    fetchRaw(name, raw);
    return raw;
}

ZipArchive::ReadResult ZipArchive::fetchRaw(const std::string &name, std::vector<unsigned char> &out)
{
    return readPart(name, out);
}

bool ZipArchive::hasFiles(const std::string &name)
{
    if (!archive || name.empty())
        return false;
    const NameIndex &known = names();
    const std::string wanted = folded(StrC::normalizePath(name));
    if (known.find(wanted, work.probes) != std::string::npos)
        return true;
    // Folder entries keep their trailing separator in the archive, which the plain form drops.
    const char last = name.back();
    return (last == '/' || last == '\\') && !wanted.empty() && known.find(wanted + '/', work.probes) != std::string::npos;
}

std::string ZipArchive::getRealFile(const std::string &name, const SearchGate &gate)
{
    std::string first;
    if (!archive || name.empty())
        return first;
    // A name that normalises to nothing is in every entry name: the first one is taken.
    visitNamesContaining(
        folded(StrC::normalizePath(name)),
        [&first](std::string_view entryName) {
            first = entryName;
            return false;
        },
        gate);
    return first;
}

std::vector<std::string> ZipArchive::getRealFiles(const std::string &name)
{
    std::vector<std::string> found;
    const std::string wanted = folded(StrC::normalizePath(name));
    if (!archive || wanted.empty())
        return found;
    visitNamesContaining(
        wanted,
        [&found](std::string_view entryName) {
            found.emplace_back(entryName);
            return true;
        },
        {});
    return found;
}

std::string ZipArchive::firstContaining(const std::string &name, const std::function<bool(const std::string &)> &accept)
{
    std::string first;
    firstContaining(name, accept, {}, first);
    return first;
}

ZipArchive::SearchResult ZipArchive::firstContaining(const std::string &name,
                                                     const std::function<bool(const std::string &)> &accept,
                                                     const SearchGate &gate, std::string &found)
{
    found.clear();
    const std::string wanted = folded(StrC::normalizePath(name));
    if (!archive || wanted.empty())
        return SearchResult::None;
    return visitNamesContaining(
        wanted,
        [&](std::string_view entryName) {
            std::string candidate(entryName);
            if (accept && !accept(candidate))
                return true;
            found = std::move(candidate);
            return false;
        },
        gate);
}

std::uint64_t ZipArchive::storedBytes()
{
    // The directory may declare any compressed sizes: what is stored never exceeds the archive itself.
    const std::uint64_t stored = names().storedBytes;
    return fileBytes > 0 ? std::min(stored, fileBytes) : stored;
}

ZipArchive::Located ZipArchive::entryNamed(const std::string &name)
{
    if (!isOpen() || name.empty())
        return {};
    const NameIndex &known = names();
    const size_t found = known.find(folded(StrC::normalizePath(name)), work.probes);
    return found == std::string::npos ? Located() : entryAt(known.entries[found]);
}

std::uint64_t ZipArchive::declaredBytesOf(const std::string &name)
{
    const Located found = entryNamed(name);
    return found.isNull() ? 0 : found.entry.getSize();
}

std::uint64_t ZipArchive::storedBytesOf(const std::string &name)
{
    const Located found = entryNamed(name);
    return found.isNull() ? 0 : std::min(found.entry.getCompressedSize(), names().room(found.index));
}

// One name's search over the index's folded names: the entries found so far, in archive order, and where the
// search goes on. The matcher is kept while the search is not complete, so that a stopped search resumes
// exactly where it was.
struct ZipArchive::Containing {
    std::vector<size_t> found;                     // positions of the names found so far
    size_t resumeAt = 0;                           // the offset in the folded names where the search goes on
    std::unique_ptr<ContainedNameSearch> matcher;  // null once the search has passed every name
    // Through the index: the names that may contain the name, and the next of them to check.
    bool indexed = false;
    ContainedNameIndex::Candidates candidates;
    size_t nextCandidate = 0;

    bool fresh() const { return matcher && !indexed && resumeAt == 0 && found.empty(); }

    // What the search keeps, charged to the archive's bound on kept searches.
    std::uint64_t bytes(size_t wanted) const
    {
        return 64 + 2 * wanted + found.capacity() * sizeof(size_t) + (matcher ? matcher->keptBytes() : 0);
    }
};

void ZipArchive::forgetNames()
{
    index.reset();
    byteCounts.reset();
    searches.clear();
    searchBytes = 0;
    containedIndexes = {};
    searchedWithoutIndex = {};
}

std::shared_ptr<ZipArchive::Containing> ZipArchive::containingSearch(const std::string &wanted)
{
    const auto kept = searches.find(wanted);
    if (kept != searches.end())
        return kept->second;
    // Kept searches are bounded by a few times the names' bytes: past it they are let go of, and a name asked
    // again is searched again, each search still linear in the names.
    const std::uint64_t bound = std::max<std::uint64_t>(std::uint64_t(4) << 20, 4 * names().foldedNames.size());
    // Counted for the first search, not at the open: most packages are never searched.
    if (!byteCounts) {
        byteCounts = std::make_unique<ContainedNameSearch::ByteCounts>();
        for (const char c : names().foldedNames)
            ++(*byteCounts)[static_cast<unsigned char>(c)];
    }
    auto made = std::make_shared<Containing>();
    made->matcher = std::make_unique<ContainedNameSearch>(wanted, byteCounts.get());
    if (searchBytes + made->bytes(wanted.size()) > bound) {
        searches.clear();
        searchBytes = 0;
    }
    searchBytes += made->bytes(wanted.size());
    searches.emplace(wanted, made);
    return made;
}

void ZipArchive::finishSearch(Containing &search)
{
    // A search that has passed every name keeps only its answers.
    searchBytes -= std::min<std::uint64_t>(searchBytes, search.matcher->keptBytes());
    search.matcher.reset();
}

ZipArchive::SearchResult ZipArchive::visitNamesContaining(const std::string &wanted,
                                                          const std::function<bool(std::string_view)> &visit,
                                                          const SearchGate &gate)
{
    const NameIndex &known = names();
    if (wanted.empty()) {
        for (size_t position = 0; position < known.count(); ++position) {
            if (!known.name(position).empty() && !visit(known.name(position)))
                return SearchResult::Found;
        }
        return SearchResult::None;
    }
    // No name holds a separator, nor a name longer than itself.
    if (wanted.find('\n') != std::string::npos || wanted.size() > known.longestName())
        return SearchResult::None;
    // Held while the entries are visited: a visitor may ask for other names, which may let this one go.
    const std::shared_ptr<Containing> search = containingSearch(wanted);
    for (size_t at = 0; at < search->found.size(); ++at) {
        if (!visit(known.name(search->found[at])))
            return SearchResult::Found;
    }
    std::uint64_t spent = 0;  // what the piece before compared
    const int kind = indexKind(wanted);
    if (search->fresh() && indexPays(wanted)) {
        if (!makeIndex(kind, gate, spent))
            return SearchResult::Stopped;
        // The look-up hashes the name's grams, work told the gate with the first candidates' piece.
        std::uint64_t hashed = 0;
        search->candidates = containedIndexes[kind]->candidates(wanted, hashed);
        work.compared += hashed;
        spent += hashed;
        search->indexed = true;
    }
    if (search->indexed)
        return visitCandidates(*search, visit, gate, spent);
    // One search through all names, a piece at a time: a match never spans two names, since the name holds no
    // separator, and after a match the search goes on at the next name.
    const std::string_view block = known.foldedNames;
    while (search->matcher) {
        size_t to = std::min(block.size(), search->resumeAt + static_cast<size_t>(kSearchPiece));
        // A piece that ends at the end of a name leaves the matcher nothing to carry into the next.
        if (to < block.size()) {
            const size_t end = block.rfind('\n', to - 1);
            if (end != std::string_view::npos && end >= search->resumeAt)
                to = end + 1;
        }
        if (gate && !gate(spent))
            return SearchResult::Stopped;
        const std::uint64_t before = search->matcher->comparisons();
        const size_t match = search->matcher->find(block, search->resumeAt, to);
        spent = search->matcher->comparisons() - before;
        work.compared += spent;
        if (kind >= 0)
            searchedWithoutIndex[kind] += spent;
        if (match == std::string_view::npos) {
            search->resumeAt = to;
            if (to == block.size())
                finishSearch(*search);
            continue;
        }
        const size_t position = known.positionAt(match);
        const size_t had = search->found.capacity();
        search->found.push_back(position);
        searchBytes += (search->found.capacity() - had) * sizeof(size_t);
        search->resumeAt = position + 1 < known.count() ? known.starts[position + 1] : block.size();
        search->matcher->restart();
        if (search->resumeAt == block.size())
            finishSearch(*search);
        if (!visit(known.name(position)))
            return SearchResult::Found;
    }
    return SearchResult::None;
}

int ZipArchive::indexKind(const std::string &wanted)
{
    if (wanted.size() >= ContainedNameIndex::kLongGram)
        return 1;
    return wanted.size() >= ContainedNameIndex::kShortGram ? 0 : -1;
}

bool ZipArchive::indexPays(const std::string &wanted)
{
    // Past some millions of names' bytes an index would hold too much; the searches stay linear in them.
    constexpr std::uint64_t kMostIndexedBytes = std::uint64_t(16) << 20;
    const NameIndex &known = names();
    const int kind = indexKind(wanted);
    if (kind < 0 || known.foldedNames.size() > kMostIndexedBytes)
        return false;
    return containedIndexes[kind] || searchedWithoutIndex[kind] >= known.foldedNames.size();
}

bool ZipArchive::makeIndex(int kind, const SearchGate &gate, std::uint64_t &spent)
{
    const NameIndex &known = names();
    std::unique_ptr<ContainedNameIndex> &index = containedIndexes[kind];
    if (!index) {
        const std::size_t gram = kind == 1 ? ContainedNameIndex::kLongGram : ContainedNameIndex::kShortGram;
        index = std::make_unique<ContainedNameIndex>(known.foldedNames, known.starts, key, gram);
    }
    while (!index->made()) {
        if (gate && !gate(spent))
            return false;
        const std::uint64_t before = index->bytesRead();
        index->make(kSearchPiece);
        spent = index->bytesRead() - before;
        work.indexed += spent;
    }
    return true;
}

ZipArchive::SearchResult ZipArchive::visitCandidates(Containing &search,
                                                     const std::function<bool(std::string_view)> &visit,
                                                     const SearchGate &gate, std::uint64_t spent)
{
    const NameIndex &known = names();
    const std::string_view block = known.foldedNames;
    // Each candidate name is checked whole, the gate asked before each piece of them; the first few bytes of
    // names go unasked, as asking reads the thread's processor time and a page's location has a name or two
    // to check.
    constexpr std::uint64_t kUnaskedBytes = 4096;
    std::uint64_t sinceAsked = spent;  // bytes read, hashed or checked since the gate was last asked
    std::uint64_t piece = kUnaskedBytes;
    while (search.matcher) {
        if (search.nextCandidate == search.candidates.count) {
            finishSearch(search);
            break;
        }
        const size_t position = search.candidates.first[search.nextCandidate];
        const size_t from = known.starts[position];
        const size_t to = position + 1 < known.count() ? known.starts[position + 1] : block.size();
        if (sinceAsked + (to - from) > piece) {
            if (gate && !gate(spent))
                return SearchResult::Stopped;
            spent = 0;
            sinceAsked = 0;
            piece = kSearchPiece;
        }
        ++search.nextCandidate;
        search.matcher->restart();
        const std::uint64_t before = search.matcher->comparisons();
        const size_t match = search.matcher->find(block, from, to);
        const std::uint64_t compared = search.matcher->comparisons() - before;
        work.compared += compared;
        spent += compared;
        sinceAsked += to - from;
        if (match == std::string_view::npos)
            continue;
        const size_t had = search.found.capacity();
        search.found.push_back(position);
        searchBytes += (search.found.capacity() - had) * sizeof(size_t);
        if (search.nextCandidate == search.candidates.count)
            finishSearch(search);
        if (!visit(known.name(position)))
            return SearchResult::Found;
    }
    return SearchResult::None;
}

bool ZipArchive::addFile(const std::string &entryName, const fs::path &file)
{
    forgetNames();
    return archive && archive->addFile(entryName, file.string());
}

bool ZipArchive::addEntry(const std::string &directoryName)
{
    forgetNames();
    return archive && archive->addEntry(directoryName);
}

bool ZipArchive::addData(const std::string &entryName, const void *data, std::int64_t length, bool freeData)
{
    if (!archive || length < 0)
        return false;
    forgetNames();
    return archive->addData(entryName, data, static_cast<std::uint64_t>(length), freeData);
}

bool ZipArchive::addData(const std::string &entryName, const std::vector<signed char> &data, bool)
{
    if (!archive)
        return false;
    // libzip reads the data only when the archive is written, and must never free a vector's storage:
    // it gets a copy of its own.
    void *copy = data.empty() ? nullptr : std::malloc(data.size());
    if (!data.empty() && !copy)
        return false;
    if (copy)
        std::memcpy(copy, data.data(), data.size());
    forgetNames();
    return archive->addData(entryName, copy, data.size(), true);
}

int ZipArchive::renameEntry(const std::string &name, const std::string &newName)
{
    forgetNames();
    return archive ? archive->renameEntry(name, newName) : 0;
}

int ZipArchive::deleteEntry(const std::string &name)
{
    forgetNames();
    return archive ? archive->deleteEntry(name) : 0;
}

bool ZipArchive::extractZip(const fs::path &folder)
{
    if (!archive)
        return false;
    std::error_code error;
    fs::create_directories(folder, error);
    const fs::path root = fs::weakly_canonical(folder, error);
    if (error || !fs::is_directory(root, error))
        return false;

    const LIBZipArchive *whole = wholeArchive(true);
    if (whole == nullptr)
        return false;
    bool complete = true;
    for (const ZipEntry &entry : whole->getEntries(State::Current)) {
        const fs::path target = extractionTarget(root, entry.getName());
        if (target.empty()) {
            LOG_WARN << "extractZip refuses an entry outside the folder: " << entry.getName();
            complete = false;
            continue;
        }
        if (entry.isDirectory()) {
            fs::create_directories(target, error);
            complete = complete && !error;
            continue;
        }
        fs::create_directories(target.parent_path(), error);
        const std::vector<unsigned char> content = entry.readAsBuffer();
        // An unreadable entry must not pass for an extracted empty file.
        if ((content.empty() && entry.getSize() != 0) || !FileIO::writeAllBytes(target, content)) {
            LOG_INFO << "extractZip file faild " << target.string();
            complete = false;
        }
    }
    return complete;
}

bool ZipArchive::compressZip(const fs::path &folder, const fs::path &zipFile)
{
    return LIBZipArchive::compressDirectory(folder, zipFile);
}

}  // namespace ofd
