/*
 * Keeps a package as a list of named byte runs and answers lookups by walking that list in order,
 * so the order of the entries decides which one a search by contained text finds. Lookups ignore
 * case and one leading separator, while changes to entries need the exact name. Lookups, fetches
 * and searched names are counted along the way for tests that limit such work. Packages are filled
 * by put or from an archive on disk, and a signatures list is then loaded from their text.
 */
#include "ValidateTestSupport.h"

#include "TestSupport.h"

#include <zip.h>

#include <algorithm>
#include <cctype>

namespace validatetest {

namespace {

// Takes off one separator only, and leaves backslashes inside the name alone.
std::string normalised(const std::string &name)
{
    if (!name.empty() && (name[0] == '/' || name[0] == '\\'))
        return name.substr(1);
    return name;
}

std::string upper(std::string text)
{
    // The cast matters for names outside ASCII: toupper is undefined for a negative char.
    for (char &c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

}  // namespace

bool MemoryPackage::hasFiles(const std::string &name) const
{
    // Counted before the search, so misses count too. The key keeps its case: "/OFD.xml" and
    // "OFD.xml" share a count, "ofd.xml" has its own.
    ++lookups[normalised(name)];
    const std::string wanted = upper(normalised(name));
    return !name.empty() && std::any_of(entries.begin(), entries.end(),
                                        [&](const auto &entry) { return upper(entry.first) == wanted; });
}

std::string MemoryPackage::getRealFile(const std::string &name) const
{
    const std::string wanted = upper(normalised(name));
    for (const auto &entry : entries) {
        // An empty text is contained in every name, so an empty name is ruled out first.
        if (!name.empty() && upper(entry.first).find(wanted) != std::string::npos)
            return entry.first;
    }
    return {};
}

ofd::PackageFiles::SearchResult MemoryPackage::firstContaining(const std::string &name,
                                                               const std::function<bool(const std::string &)> &accept,
                                                               const SearchGate &, std::string &found) const
{
    // Cleared first, so a search that finds nothing leaves no earlier name behind.
    found.clear();
    const std::string wanted = upper(normalised(name));
    for (const auto &entry : entries) {
        ++namesSearched;
        // An entry that accept refuses does not end the search; the next match is tried. Without
        // an accept function the first match is taken.
        if (!wanted.empty() && upper(entry.first).find(wanted) != std::string::npos && (!accept || accept(entry.first))) {
            found = entry.first;
            return SearchResult::Found;
        }
    }
    return SearchResult::None;
}

Bytes MemoryPackage::fetchRaw(const std::string &name) const
{
    const std::string wanted = upper(normalised(name));
    for (const auto &entry : entries) {
        if (upper(entry.first) == wanted) {
            // Counted under the entry's stored name, so different spellings add to one count; a
            // miss is not counted. An absent entry and an empty one both return no bytes.
            ++fetches[entry.first];
            return entry.second;
        }
    }
    return {};
}

std::uint64_t MemoryPackage::storedBytesOf(const std::string &name) const
{
    const std::string wanted = upper(normalised(name));
    for (const auto &entry : entries) {
        if (upper(entry.first) == wanted)
            return entry.second.size();
    }
    return 0;
}

void MemoryPackage::put(const std::string &name, const Bytes &bytes)
{
    for (auto &entry : entries) {
        if (entry.first == name) {
            entry.second = bytes;
            return;
        }
    }
    entries.emplace_back(name, bytes);
}

void MemoryPackage::remove(const std::string &name)
{
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const auto &entry) { return entry.first == name; }),
                  entries.end());
}

std::string MemoryPackage::text(const std::string &name) const
{
    // Goes through fetchRaw and so adds to the entry's fetch count, as does loading a signatures
    // list.
    const Bytes bytes = fetchRaw(name);
    return std::string(bytes.begin(), bytes.end());
}

void MemoryPackage::flipByte(const std::string &name, long offset)
{
    for (auto &entry : entries) {
        if (entry.first != name || entry.second.empty())
            continue;
        const long size = static_cast<long>(entry.second.size());
        // With six bytes, offset -1 means index 5. An offset outside the entry makes at() throw,
        // and flipping the same byte twice restores it.
        const long at = offset < 0 ? size + offset : offset;
        entry.second.at(static_cast<size_t>(at)) ^= 0x01;
    }
}

std::shared_ptr<MemoryPackage> corpusPackage(const char *relative)
{
    auto package = std::make_shared<MemoryPackage>();
    const QByteArray path = marvane::test::corpusPath(relative).toLocal8Bit();
    int error = 0;
    zip_t *archive = zip_open(path.constData(), ZIP_RDONLY, &error);
    // An archive that cannot be opened gives an empty package and no error, so the caller has to
    // notice that.
    if (archive == nullptr)
        return package;
    const zip_int64_t count = zip_get_num_entries(archive, 0);
    for (zip_int64_t i = 0; i < count; ++i) {
        zip_stat_t stat;
        if (zip_stat_index(archive, i, 0, &stat) != 0)
            continue;
        Bytes bytes(stat.size);
        if (zip_file_t *file = zip_fopen_index(archive, i, 0)) {
            // A short read leaves the entry in the package without bytes, not with part of them.
            if (zip_fread(file, bytes.data(), stat.size) != static_cast<zip_int64_t>(stat.size))
                bytes.clear();
            zip_fclose(file);
        }
        package->entries.emplace_back(stat.name, bytes);
    }
    zip_close(archive);
    return package;
}

std::shared_ptr<ofd::Signatures> loadSignatures(const std::shared_ptr<MemoryPackage> &package,
                                                const std::string &listEntry)
{
    auto signatures = std::make_shared<ofd::Signatures>(std::shared_ptr<const ofd::PackageFiles>(package));
    // The result is not looked at: a list entry that is absent reads as empty text and gives a
    // list without signatures.
    signatures->loadStream(package->text(listEntry));
    return signatures;
}

std::vector<std::pair<int, int>> toldOf(const ofd::SignatureStatusInfo &record)
{
    // The verdict comes first, marked by check -1. Status 1 with one finding (2, 1) gives {-1, 1},
    // {2, 1}.
    std::vector<std::pair<int, int>> told{{-1, record.status}};
    for (const ofd::SignatureFinding &finding : record.findings)
        told.emplace_back(finding.check, finding.status);
    return told;
}

}  // namespace validatetest
