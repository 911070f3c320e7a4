#pragma once
// Finds resource entries by ID in a document's loaded resource files: its document resource files first,
// then its public ones, each in the order the document lists them and each file's entries in file order.
// Page resource files are not searched.
//
// The entries are indexed by ID once, when the lookup is made (every entry visited once); each lookup then
// visits only the entries with its ID. A page of thousands of objects naming one of hundreds of thousands of
// drawing parameters does not walk them all for each object. The resource files must not change while the
// lookup lives (they do not once a document is read).

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "basicStructure/CT_CommonData.h"
#include "basicStructure/ST_Base.h"
#include "Res/Res.h"

namespace ofd {

class ResourceLookup {
public:
    explicit ResourceLookup(CommonData &common)
    {
        std::size_t visited = 0;
        for (const auto &files : {asRes(common.getDocumentRess()), asRes(common.getPublicRess())}) {
            for (Res *file : files) {
                visited += add(table<ColorSpace>(), file->getColorSpaces());
                visited += add(table<DrawParam>(), file->getDrawParams());
                visited += add(table<Font>(), file->getFonts());
                visited += add(table<MultiMedia>(), file->getMultiMedias());
                visited += add(table<CompositeGraphicUnit>(), file->getCompositeGraphicUnits());
            }
        }
        // Stable: entries with one ID stay in search order.
        const auto byID = [](const auto &a, const auto &b) { return a.first < b.first; };
        std::apply([&byID](auto &...lists) { (std::stable_sort(lists.begin(), lists.end(), byID), ...); }, tables);
        countVisits(visited);
    }

    // visit(entry) for every entry of that kind with that ID, in search order, until it returns false.
    template <typename Entry, typename Visit>
    void forEachWithID(const ST_TID &id, Visit visit) const
    {
        const Table<Entry> &rows = table<Entry>();
        const auto first = std::lower_bound(rows.begin(), rows.end(), id.value,
                                            [](const Row<Entry> &row, unsigned long long wanted) {
                                                return row.first < wanted;
                                            });
        std::size_t visited = 0;
        for (auto it = first; it != rows.end() && it->first == id.value; ++it) {
            ++visited;
            if (!visit(*it->second))
                break;
        }
        countVisits(visited);
    }

    // The first entry of that kind with that ID; null when none.
    template <typename Entry>
    const Entry *findFirst(const ST_TID &id) const
    {
        const Entry *found = nullptr;
        forEachWithID<Entry>(id, [&found](const Entry &entry) {
            found = &entry;
            return false;
        });
        return found;
    }

    // The entries every lookup of this process has visited, indexing included: the work lookups do, for tests.
    static std::uint64_t entriesVisited() { return visits().load(std::memory_order_relaxed); }

private:
    template <typename Entry>
    using Row = std::pair<unsigned long long, Entry *>;
    template <typename Entry>
    using Table = std::vector<Row<Entry>>;

    template <typename Entry>
    static std::size_t add(Table<Entry> &rows, std::vector<Entry> &entries)
    {
        for (Entry &entry : entries)
            rows.emplace_back(entry.getID().value, &entry);
        return entries.size();
    }
    template <typename Entry>
    Table<Entry> &table()
    {
        return std::get<Table<Entry>>(tables);
    }
    template <typename Entry>
    const Table<Entry> &table() const
    {
        return std::get<Table<Entry>>(tables);
    }
    template <typename File>
    static std::vector<Res *> asRes(const std::vector<std::shared_ptr<File>> &files)
    {
        std::vector<Res *> result;
        for (const std::shared_ptr<File> &file : files) {
            if (file)
                result.push_back(file.get());
        }
        return result;
    }
    static std::atomic<std::uint64_t> &visits()
    {
        static std::atomic<std::uint64_t> count{0};
        return count;
    }
    static void countVisits(std::size_t count) { visits().fetch_add(count, std::memory_order_relaxed); }

    std::tuple<Table<ColorSpace>, Table<DrawParam>, Table<Font>, Table<MultiMedia>, Table<CompositeGraphicUnit>>
        tables;
};

}  // namespace ofd
