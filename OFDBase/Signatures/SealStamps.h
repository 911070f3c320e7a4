#pragma once
// The seal pictures an open package's renders draw over its pages, with where their stamps go. Where a
// stamp goes is in the signature descriptions, read at open; the picture travels inside the description's
// signed value, which is read and parsed only when a render first draws one of its stamps, and then once per
// open package: a render of a page that no stamp names reads nothing, and later renders share what was read
// (one picture for the descriptions naming one signed value). Each signed value is read within a bound of its
// own signature (CheckReads: what its files store), whatever the others hold; a value past it shows no picture.
// A caller prices each value read in its own budget (a render's), which may end the reads: the values it did
// not reach are read by a later call, as are those an operation limit (OperationLimit) left unread, and the
// descriptions when the caller aborts while they are read.
// Safe to call from several threads.

#include "Signatures/StampAnnotEntity.h"
#include "basicStructure/ST_Base.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ofd {

class RenderControl;
class Signature;
class Signatures;

class SealStamps {
public:
    using Entities = std::vector<std::shared_ptr<StampAnnotEntity>>;
    // Told the bytes of each signed value read; false ends the reads.
    using Priced = std::function<bool(std::uint64_t bytes)>;

    explicit SealStamps(std::shared_ptr<const Signatures> signatures);

    // The seal picture of each entry of the signatures list whose stamps name the page (one entity shared
    // by the entries naming one description), in list order; an entry whose signed value cannot be read or
    // parsed has none. `control` (may be null) is the caller's: its abort ends the reads; `priced` (may be
    // empty) hears each value read.
    Entities onPage(const ST_TID &page, RenderControl *control, const Priced &priced = {});
    // The same for every entry.
    Entities all(RenderControl *control);

    // The bytes each signature's value may take, in place of its own bound (for tests).
    void setBudget(std::uint64_t bytes);

private:
    Entities collect(const std::function<bool(const Signature &)> &wanted, RenderControl *control,
                     const Priced &priced);

    const std::shared_ptr<const Signatures> signatures;
    std::mutex mutex;
    std::optional<std::uint64_t> budget;
    // By description; null: no picture (its value missing, unreadable, past the budget or no seal).
    std::map<const Signature *, std::shared_ptr<StampAnnotEntity>> entities;
    // The parsed pictures by signed value entry (folded); null: the value holds none.
    std::map<std::string, std::shared_ptr<const StampPicture>> pictures;
};

}  // namespace ofd
