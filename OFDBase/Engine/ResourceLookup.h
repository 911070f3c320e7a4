#pragma once
// Finds resource entries by ID in a document's loaded resource files: its document resource files first,
// then its public ones, each in the order the document lists them and each file's entries in file order.
// Page resource files are not searched.

#include <functional>
#include <memory>
#include <vector>

#include "basicStructure/CT_CommonData.h"
#include "basicStructure/ST_Base.h"
#include "Res/Res.h"

namespace ofd {

class ResourceLookup {
public:
    // visit(entry) for every entry with that ID, in search order, until it returns false.
    template <typename Entry, typename Visit>
    static void forEachWithID(CommonData &common, std::vector<Entry> &(Res::*list)(), const ST_TID &id,
                              Visit visit)
    {
        for (const auto &files : {asRes(common.getDocumentRess()), asRes(common.getPublicRess())}) {
            for (Res *file : files) {
                for (Entry &entry : (file->*list)()) {
                    if (entry.getID() == id && !visit(entry))
                        return;
                }
            }
        }
    }

    // The first entry with that ID; null when none.
    template <typename Entry>
    static const Entry *findFirst(CommonData &common, std::vector<Entry> &(Res::*list)(), const ST_TID &id)
    {
        const Entry *found = nullptr;
        forEachWithID<Entry>(common, list, id, [&found](const Entry &entry) {
            found = &entry;
            return false;
        });
        return found;
    }

private:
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
};

}  // namespace ofd
