#include "package/ZipArchive.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <system_error>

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
    std::uint64_t storedBytes = 0;       // the compressed sizes of all entries, added up
    ZipExtents extents;                  // the directory every entry is read by, for an archive opened to read

    size_t count() const { return starts.size(); }

    void reserve(size_t entries, std::uint64_t nameBytes)
    {
        starts.reserve(entries);
        this->entries.reserve(entries);
        names.reserve(static_cast<size_t>(nameBytes) + entries);
    }
    // Adds the name of the entry at that archive index, which stores `stored` bytes.
    void add(std::string_view name, std::int64_t entry, std::uint64_t stored)
    {
        starts.push_back(names.size());
        entries.push_back(entry);
        names += name;
        names += '\n';
        storedBytes = stored > UINT64_MAX - storedBytes ? UINT64_MAX : storedBytes + stored;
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

// The names of the archive's own directory, read in one piece, in its order.
class ZipArchive::DirectoryNames final : public ZipExtents::RecordVisitor {
public:
    explicit DirectoryNames(NameIndex &made) : made(made) {}
    void start(size_t entries, std::uint64_t nameBytes) override { made.reserve(entries, nameBytes); }
    void take(std::string_view name, std::uint64_t stored) override
    {
        made.add(name, static_cast<std::int64_t>(made.count()), stored);
    }

private:
    NameIndex &made;
};

// The bytes an archive opened to read reads: its file through the descriptor held from the open on, or the
// bytes it was opened from, never past the size they had at the open.
struct ZipArchive::Held {
    int descriptor = -1;
    std::vector<unsigned char> bytes;
    std::uint64_t size = 0;

    Held() = default;
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;
    ~Held()
    {
        if (descriptor >= 0)
            ::close(descriptor);
    }

    // Up to `length` bytes from `offset` on into `into`; the bytes read (fewer at the end, or on a read error).
    std::uint64_t read(std::uint64_t offset, std::uint64_t length, char *into) const
    {
        if (offset >= size)
            return 0;
        length = std::min(length, size - offset);
        if (descriptor < 0) {
            std::memcpy(into, bytes.data() + offset, static_cast<std::size_t>(length));
            return length;
        }
        std::uint64_t done = 0;
        while (done < length) {
            const ssize_t n = ::pread(descriptor, into + done, static_cast<std::size_t>(length - done),
                                      static_cast<off_t>(offset + done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            done += static_cast<std::uint64_t>(n);
        }
        return done;
    }
    ZipExtents::Reader reader() const
    {
        return [this](std::uint64_t offset, std::uint64_t length, char *into) { return read(offset, length, into); };
    }
};

const ZipArchive::NameIndex &ZipArchive::names()
{
    if (index)
        return *index;
    auto made = std::make_shared<NameIndex>();
    // An archive opened to read has its index from the open; one being written lists what libzip has.
    if (!held && archive && archive->isOpen()) {
        const auto count = static_cast<size_t>(std::max<std::int64_t>(archive->getNbEntries(State::Current), 0));
        made->reserve(count, 0);
        archive->forEachEntry([&](const ZipEntry &entry) {
            ++work.listed;
            made->add(entry.getName(), static_cast<std::int64_t>(entry.getIndex()), entry.getCompressedSize());
        });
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
    std::int64_t index = -1;
    ZipExtents::Entry record;
    ZipEntry written;  // in an archive being written
    bool isNull() const { return index < 0; }
    std::string name() const { return written.isNull() ? std::string(record.rawName) : written.getName(); }
    std::uint64_t size() const { return written.isNull() ? record.size : written.getSize(); }
    std::uint64_t stored() const { return written.isNull() ? record.stored : written.getCompressedSize(); }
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
    if (!located.isNull() && located.size() > std::min(maxBytes, kMaxPartBytes)) {
        LOG_CRIT << "package part " << located.name() << " declares " << located.size() << " bytes, more than the "
                 << std::min(maxBytes, kMaxPartBytes)
                 << (maxBytes < kMaxPartBytes ? " this read may take" : " one part may hold") << ": not read";
        failure = ReadResult::TooLarge;
        return {};
    }
    return located;
}

bool ZipArchive::openToRead()
{
    auto made = std::make_shared<NameIndex>();
    DirectoryNames fromDirectory(*made);
    made->extents = ZipExtents::read(held->reader(), held->size, &fromDirectory);
    if (!made->extents.known()) {
        refused = made->extents.refusal();
        LOG_CRIT << "the package " << (filePath.empty() ? std::string("in memory") : filePath.string())
                 << " is refused: " << refused;
        held.reset();
        return false;
    }
    made->finish(key, work.probes);
    index = made;
    return true;
}

ZipArchive::Located ZipArchive::entryAt(std::int64_t index)
{
    Located located;
    if (held) {
        const ZipExtents &extents = names().extents;
        if (index >= 0 && static_cast<std::uint64_t>(index) < extents.entries()) {
            located.index = index;
            located.record = extents.entry(static_cast<std::uint64_t>(index));
        }
    } else if (archive && archive->isOpen()) {
        located.written = archive->getEntry(index, State::Current);
        located.index = located.written.isNull() ? -1 : index;
    }
    return located;
}

ZipEntryReader ZipArchive::readerOf(const Located &found) const
{
    return ZipEntryReader(held->reader(), found.record);
}

ZipArchive::ReadResult ZipArchive::ended(const Located &found, ZipEntryReader &reader,
                                         ZipEntryReader::Result result) const
{
    switch (result) {
    case ZipEntryReader::Result::Read: return ReadResult::Read;
    case ZipEntryReader::Result::Refused: return ReadResult::Stopped;
    case ZipEntryReader::Result::Damaged:
        LOG_WARN << "package part " << found.name() << " is damaged: " << reader.damage();
        return ReadResult::Missing;
    case ZipEntryReader::Result::Unsupported:
        LOG_WARN << "package part " << found.name() << " is stored in a way not read here (method "
                 << found.record.method << ", flags " << found.record.flags << ")";
        return ReadResult::Missing;
    }
    return ReadResult::Missing;
}

std::uint64_t ZipArchive::possibleSize(const Located &found)
{
    // A deflate stream gives at most about 1,032 bytes for each stored one.
    const std::uint64_t stored = found.stored();
    if (!found.written.isNull())
        return found.size();
    switch (found.record.method) {
    case 0: return stored;
    case 8: return stored > UINT64_MAX / 1032 ? UINT64_MAX : stored * 1032;
    default: return 0;
    }
}

ZipArchive::ReadResult ZipArchive::readEntryWhole(const Located &found, const ZipEntryReader::Room &room,
                                                  bool wholeRoom)
{
    if (!held)
        return ReadResult::Missing;
    ZipEntryReader reader = readerOf(found);
    return ended(found, reader, reader.readWhole(room, wholeRoom));
}

ZipArchive::ReadResult ZipArchive::readEntryInPieces(const Located &found,
                                                     const std::function<bool(const unsigned char *, std::size_t)> &piece,
                                                     std::uint64_t pieceBytes)
{
    bool stopped = false;
    const auto hand = [&](const void *data, std::uint64_t length) {
        stopped = !piece(static_cast<const unsigned char *>(data), static_cast<std::size_t>(length));
        return !stopped;
    };
    if (!held) {
        const int result = archive->readEntry(found.written, hand, State::Current, pieceBytes);
        return stopped ? ReadResult::Stopped : result == 0 ? ReadResult::Read : ReadResult::Missing;
    }
    ZipEntryReader reader = readerOf(found);
    const std::uint64_t size = found.record.size;
    // An entry of up to kWholeInflateBytes is inflated whole, several times faster than a piece at a time, and
    // handed over in pieces; its room is taken at the declared size at once, in large pages for megabytes.
    if (reader.deflated() && reader.plausible() && size > 0 &&
        size <= std::max(pieceBytes, kWholeInflateBytes)) {
        const largepages::Block whole(static_cast<std::size_t>(size));
        if (whole.data() == nullptr)
            return ReadResult::Missing;
        const ReadResult read = ended(found, reader, reader.readWhole([&whole](std::uint64_t) { return whole.data(); }, true));
        if (read != ReadResult::Read)
            return read;
        for (std::uint64_t done = 0; done < size; done += pieceBytes) {
            if (!hand(whole.data() + done, std::min(pieceBytes, size - done)))
                return ReadResult::Stopped;
        }
        return ReadResult::Read;
    }
    const ReadResult read = ended(found, reader, reader.readInPieces(pieceBytes, hand));
    return stopped ? ReadResult::Stopped : read;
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
        declared(std::min(found.size(), possibleSize(found)));
    return readEntryInPieces(found, piece, kReadPiece);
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
    const std::uint64_t size = found.size();
    // An entry of up to kWholeInflateBytes is read in one call, which hears no abort: the gate is asked for
    // all of it first. A larger one is read a piece at a time, the gate asked for each piece.
    if (held && size <= kWholeInflateBytes) {
        if (gate && !gate(static_cast<std::size_t>(size)))
            return ReadResult::Stopped;
        result = readEntryWhole(found, [&out](std::uint64_t room) {
            out.clear();
            out.resize(static_cast<std::size_t>(room));
            return reinterpret_cast<char *>(out.data());
        });
    } else {
        out.reserve(static_cast<std::size_t>(std::min(size, possibleSize(found))));
        result = readEntryInPieces(
            found,
            [&out, &gate](const unsigned char *data, std::size_t length) {
                if (gate && !gate(length))
                    return false;
                out.insert(out.end(), data, data + length);
                return true;
            },
            kReadPiece);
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
    // Room is made as the bytes arrive, never from the size the directory declares.
    std::uint64_t room = 0;
    ReadResult result = ReadResult::Missing;
    if (held) {
        // Inflated (or read) in one call straight into place.
        result = readEntryWhole(found, [&out, &room](std::uint64_t size) {
            out.clear();
            out.resize(static_cast<size_t>(size));
            room = std::max<std::uint64_t>(room, out.capacity());
            return reinterpret_cast<char *>(out.data());
        });
    } else {
        result = readEntryInPieces(
            found,
            [&out](const unsigned char *data, std::size_t length) {
                // As the container's own element type, so that the bytes are copied as one block.
                const auto *first = reinterpret_cast<const typename Bytes::value_type *>(data);
                out.insert(out.end(), first, first + length);
                return true;
            },
            kReadPiece);
    }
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
    PartWeigher weigher;
    const auto weigh = [&](const char *data, std::uint64_t length) {
        weigher.add(std::string_view(data, static_cast<std::size_t>(length)));
        return within(weigher.sofar());
    };
    result = readInPlace(found, out, weigh, [&] { return within(weigher.sofar()); });
    committed += out.capacity();
    weight = result == ReadResult::Read ? weigher.finish() : weigher.sofar();
    if (result == ReadResult::Read && !within(weight))
        result = ReadResult::Stopped;
    if (result != ReadResult::Read && result != ReadResult::Stopped)
        Bytes().swap(out);
    return result;
}

template <typename Bytes>
ZipArchive::ReadResult ZipArchive::readInPlace(const Located &found, Bytes &out,
                                               const std::function<bool(const char *, std::uint64_t)> &arrived,
                                               const std::function<bool()> &stillWanted)
{
    const auto at = [&out](std::uint64_t offset) { return reinterpret_cast<char *>(&out[0]) + offset; };
    if (held && readerOf(found).deflated()) {
        // A part of up to a piece inflates in one call, the fastest way, and is then handed over whole.
        if (found.size() <= kWeighedPiece) {
            const ReadResult read = readEntryWhole(found, [&](std::uint64_t size) {
                out.clear();
                out.resize(static_cast<std::size_t>(size));
                return at(0);
            });
            if (read != ReadResult::Read)
                return read;
            return arrived(at(0), out.size()) ? ReadResult::Read : ReadResult::Stopped;
        }
        // A larger one is first looked at as it inflates, a piece at a time through a piece of memory, so that
        // one past its bound is given up within a piece having taken no room; one that passes is then
        // inflated again into room of the size it has shown it has, never grown: in one call up to
        // kInflatedWhole, the fastest way, and a piece at a time past it, where one call would take long
        // enough that an abort asked meanwhile must be heard between pieces.
        out.clear();
        std::uint64_t length = 0;
        ZipEntryReader looking = readerOf(found);
        const ReadResult looked = ended(found, looking, looking.readInPieces(kReadPiece, [&](const char *data, std::uint64_t bytes) {
            length += bytes;
            return arrived(data, bytes);
        }));
        if (looked != ReadResult::Read)
            return looked;
        if (length <= kInflatedWhole) {
            out.resize(static_cast<std::size_t>(length));
            return readEntryWhole(found, [&](std::uint64_t) { return at(0); }, true);
        }
        out.reserve(static_cast<std::size_t>(length));
        ZipEntryReader filling = readerOf(found);
        return ended(found, filling, filling.readInPieces(kReadPiece, [&](const char *data, std::uint64_t bytes) {
            out.append(data, static_cast<std::size_t>(bytes));
            return stillWanted();
        }));
    }
    // Stored entries (and those of an archive being written) come a piece at a time.
    const auto append = [&](const unsigned char *data, std::size_t length) {
        const auto *first = reinterpret_cast<const typename Bytes::value_type *>(data);
        out.insert(out.end(), first, first + length);
        return arrived(at(out.size() - length), length);
    };
    return readEntryInPieces(found, append, kReadPiece);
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
    if (archive)
        archive->close();
}

bool ZipArchive::openZip(const fs::path &path, const ZipOpenMode &openMode)
{
    if (!archive || isOpen())
        return false;
    mode = openMode;
    forgetNames();
    refused.clear();
    filePath = path;
    fileBytes = 0;
    if (openMode == ReadOnly) {
        auto file = std::make_shared<Held>();
        file->descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        struct stat status {};
        if (file->descriptor < 0 || ::fstat(file->descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
            LOG_CRIT << "the package " << path.string() << " cannot be opened to read";
            return false;
        }
        file->size = static_cast<std::uint64_t>(status.st_size);
        fileBytes = file->size;
        held = std::move(file);
        return openToRead();
    }
    // A package to write is libzip's, at the path (an archive written is written there).
    return archive->open(path.native(), "", LIBZipArchive::None, static_cast<LIBZipArchive::OpenMode>(openMode), false);
}

bool ZipArchive::openZipStream(const std::vector<unsigned char> &data, const ZipOpenMode &openMode)
{
    if (!archive || data.empty() || data.size() > UINT_MAX || isOpen())
        return false;
    mode = openMode;
    forgetNames();
    refused.clear();
    filePath.clear();
    auto copy = std::make_shared<Held>();
    copy->bytes = data;
    copy->size = data.size();
    fileBytes = copy->size;
    held = std::move(copy);
    return openToRead();
}

bool ZipArchive::isOpen() const
{
    return held != nullptr || (archive && archive->isOpen());
}

std::shared_ptr<ZipArchive> ZipArchive::openAgain() const
{
    if (!held || !index)
        return nullptr;
    // A file whose size changed since the open is being written over: the check is left to this reader.
    struct stat status {};
    if (held->descriptor >= 0 &&
        (::fstat(held->descriptor, &status) != 0 || static_cast<std::uint64_t>(status.st_size) != held->size))
        return nullptr;
    auto again = std::make_shared<ZipArchive>();
    again->mode = ReadOnly;
    again->filePath = filePath;
    again->fileBytes = fileBytes;
    again->held = held;
    again->index = index;
    return again;
}

bool ZipArchive::save(const fs::path &)
{
    if (!archive)
        return false;
    held.reset();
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
    return found.isNull() ? 0 : found.size();
}

std::uint64_t ZipArchive::storedBytesOf(const std::string &name)
{
    const Located found = entryNamed(name);
    return found.isNull() ? 0 : found.stored();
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
    // A package opened to read cannot change: its names are its directory's for good.
    if (held)
        return;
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
    if (!isOpen())
        return false;
    std::error_code error;
    fs::create_directories(folder, error);
    const fs::path root = fs::weakly_canonical(folder, error);
    if (error || !fs::is_directory(root, error))
        return false;

    const NameIndex &known = names();
    bool complete = true;
    for (size_t position = 0; position < known.count(); ++position) {
        const std::string entryName(known.name(position));
        const fs::path target = extractionTarget(root, entryName);
        if (target.empty()) {
            LOG_WARN << "extractZip refuses an entry outside the folder: " << entryName;
            complete = false;
            continue;
        }
        if (entryName.back() == '/') {
            fs::create_directories(target, error);
            complete = complete && !error;
            continue;
        }
        fs::create_directories(target.parent_path(), error);
        std::vector<unsigned char> content;
        const Located found = entryAt(known.entries[position]);
        const ReadResult read = readEntryInPieces(
            found,
            [&content](const unsigned char *data, std::size_t length) {
                content.insert(content.end(), data, data + length);
                return true;
            },
            kReadPiece);
        // An unreadable entry must not pass for an extracted empty file.
        if (read != ReadResult::Read || !FileIO::writeAllBytes(target, content)) {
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
