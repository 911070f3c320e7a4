#pragma once
// The seal pictures an open package's renders draw over its pages, with where their stamps go. Where a
// stamp goes is in the signature descriptions, read at open; the picture travels inside the description's
// signed value, which is read and parsed only when a render first draws one of its stamps, and then once per
// open package: a render of a page that no stamp names reads nothing, and later renders share what was read
// (one picture for the descriptions naming one signed value). All these reads together inflate at most the
// bytes the check of one of the package's signatures may (CheckReads::budgetFor); a value past them shows no
// picture. Each call
// reads within an operation limit (OperationLimit): the values it did not reach are read by a later call, and
// so are the descriptions when the caller aborts while they are read.
// Safe to call from several threads.

#include "Signatures/StampAnnotEntity.h"
#include "basicStructure/ST_Base.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace ofd {

class RenderControl;
class Signature;
class Signatures;

class SealStamps {
public:
    using Entities = std::vector<std::shared_ptr<StampAnnotEntity>>;

    explicit SealStamps(std::shared_ptr<const Signatures> signatures);

    // The seal picture of each entry of the signatures list whose stamps name the page (one entity shared
    // by the entries naming one description), in list order; an entry whose signed value cannot be read or
    // parsed has none. `control` (may be null) is the caller's: its abort ends the reads.
    Entities onPage(const ST_TID &page, RenderControl *control);
    // The same for every entry.
    Entities all(RenderControl *control);

    // The bytes left to read, in place of the package's bound (for tests).
    void setBudget(std::uint64_t bytes);

private:
    Entities collect(const std::function<bool(const Signature &)> &wanted, RenderControl *control);

    const std::shared_ptr<const Signatures> signatures;
    std::mutex mutex;
    std::uint64_t budgetLeft;
    // By description; null: no picture (its value missing, unreadable, past the budget or no seal).
    std::map<const Signature *, std::shared_ptr<StampAnnotEntity>> entities;
    // The parsed pictures by signed value entry (folded); null: the value holds none.
    std::map<std::string, std::shared_ptr<const StampPicture>> pictures;
};

}  // namespace ofd
