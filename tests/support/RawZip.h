#pragma once
// A zip archive written byte by byte, for packages no zip writer makes: entries' local headers and data placed
// in the order they are added, central directories of any of them wherever the test puts them, and fields
// changed after the fact. Entries are stored or deflated (at a level of the test's choice: level 0 makes a
// stream whose bytes can be changed in place and still inflate).

#include <cstdint>
#include <string>
#include <vector>

namespace marvane::test {

class RawZip {
public:
    enum class Method { Store, Deflate };
    struct Entry {
        std::string name;
        std::string content;
        std::uint16_t method = 0;
        std::uint32_t crc = 0;
        std::string stored;       // the bytes as stored
        std::uint64_t header = 0;  // where its local header was written
        std::uint16_t flags = 0x0800;  // in its directory record (its name marked UTF-8)
        std::string centralExtra;     // its directory record's extra field
    };

    // Appends an entry's local header and stored bytes; its index.
    std::size_t add(const std::string &name, const std::string &content, Method method = Method::Deflate,
                    int level = 6);
    // A central directory of the entries (in that order) starting at `at`, and its end record with `comment`.
    std::string directory(const std::vector<std::size_t> &entries, std::uint64_t at,
                          const std::string &comment = {}) const;
    // Appends a central directory of the entries and its end record, where the bytes end.
    void finish(const std::vector<std::size_t> &entries, const std::string &comment = {});
    // Every entry added, in order.
    std::vector<std::size_t> all() const;
    // Overwrites `length` bytes from `at` on with the little-endian value.
    void set(std::uint64_t at, std::uint64_t value, int length);

    std::string bytes;
    std::vector<Entry> entries;
};

// The file at `path` overwritten in place (the same file, not replaced at its path) with `bytes`, and cut to
// their length.
bool overwriteInPlace(const std::string &path, const std::string &bytes);

}  // namespace marvane::test
