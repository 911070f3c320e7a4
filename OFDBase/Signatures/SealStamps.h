#pragma once
// The seal pictures an open package's renders draw over its pages, with where their stamps go. Where a
// stamp goes is in the signature descriptions, read when first needed; the picture travels inside the
// description's signed value, which is read and parsed only when a render first draws one of its stamps, and
// then once per open package: a render of a page that no stamp names reads nothing, and later renders share
// what was read (one picture for the descriptions naming one signed value). What a signature's stamp costs to
// read (its description, the search for its signed value, the value read and parsed) is paid from that
// signature's own bound (CheckReads: what its files store), never from the page's render budget nor from what
// the other signatures took: junk signatures listed before a real seal leave its stamp as it is without them,
// and a value past its own bound shows no picture. The reading takes as long as the package's stamps store,
// and ends at the caller's abort (what it left unread, or an operation limit (OperationLimit) left unread, is
// read by a later call). Drawing the pictures is the page's to price.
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

class CheckReads;
class RenderControl;
class Signature;
class Signatures;

class SealStamps {
public:
    using Entities = std::vector<std::shared_ptr<StampAnnotEntity>>;

    explicit SealStamps(std::shared_ptr<const Signatures> signatures);

    // The seal picture of each entry of the signatures list whose stamps name the page (one entity shared
    // by the entries naming one description), in list order; an entry whose signed value cannot be read or
    // parsed, or past its signature's bound, has none. `control` (may be null) is the caller's: its abort ends
    // the reads.
    Entities onPage(const ST_TID &page, RenderControl *control);
    // The same for every entry.
    Entities all(RenderControl *control);

    // The bytes each signature's description and value may take, in place of its own bound (for tests).
    void setBudget(std::uint64_t bytes);

private:
    Entities collect(const std::function<bool(const Signature &)> &wanted, RenderControl *control);
    // The picture of the signature's stamps read on its own account of `reads`; false when the limit or the
    // caller's abort ended the reading first (nothing is kept, and a later call reads it).
    bool pictureOf(const Signature &signature, CheckReads &reads, std::shared_ptr<StampAnnotEntity> &entity);

    const std::shared_ptr<const Signatures> signatures;
    std::mutex mutex;
    std::optional<std::uint64_t> budget;
    // By description; null: no picture (its value missing, unreadable, past the budget or no seal).
    std::map<const Signature *, std::shared_ptr<StampAnnotEntity>> entities;
    // The parsed pictures by signed value entry (folded); null: the value holds none.
    std::map<std::string, std::shared_ptr<const StampPicture>> pictures;
};

}  // namespace ofd
