/*
 * Reads package entries for signature checks, keeps what it found, and charges the cost to the
 * signature whose account is open. An ask first credits the entry's stored size to the allowance,
 * then tries the kept answer through recall, and only then inflates the entry through read and
 * keeps the outcome through remember. The account number ties this together: comparing it with the
 * number on a kept record tells whether the current signature has already been credited or
 * charged. nextSignature must be called between signatures, as it moves that number on and resets
 * the counters.
 */
#include "SigVerify/CheckReads.h"

#include "RenderControl.h"
#include "StrC.h"
#include "sm2strut/EncrDigest.h"

#include <algorithm>

namespace ofd {

std::uint64_t CheckReads::budgetFor(const PackageFiles &package)
{
    const std::uint64_t stored = package.storedBytes();
    // Both steps stop at UINT64_MAX instead of wrapping round to a small budget. A package storing
    // 1,048,576 bytes gets 16,777,216 + 2,097,152 = 18,874,368 units.
    const std::uint64_t relative = stored > UINT64_MAX / kStoredRatio ? UINT64_MAX : stored * kStoredRatio;
    return relative > UINT64_MAX - kFloor ? UINT64_MAX : relative + kFloor;
}

double CheckReads::backstopSeconds(Units budget)
{
    // A budget below 67,108,864 units is raised to that figure, which gives 4 * 67,108,864 * 5e-9,
    // about 1.34 seconds.
    return kBackstopFactor * double(std::max(budget, kBackstopUnits)) * kSecondsPerUnit;
}

// The initialisers depend on the order the members are declared in: ceiling reads this->package
// because the parameter has been moved from, and operation needs what, control and ceiling set
// before it.
CheckReads::CheckReads(std::shared_ptr<const PackageFiles> package, std::optional<Units> budget, std::string what,
                       RenderControl *control)
    : package(std::move(package)), fixedBudget(budget),
      ceiling(budget ? *budget : this->package ? budgetFor(*this->package) : kFloor), limit(openingBudget()),
      what(std::move(what)), control(control), operation(this->what, control, backstopSeconds(ceiling))
{
}

void CheckReads::credit(Known &known, const std::string &entry)
{
    if (fixedBudget)
        return;
    // The pointer stays good because an unordered_map does not move its elements when it grows;
    // later credits then skip folding the name.
    if (known.stored == nullptr)
        known.stored = &storedOf(entry);
    credit(*known.stored, entry);
}

void CheckReads::credit(Stored &stored, const std::string &entry)
{
    // creditedBy starts at 0 and accounts at 1, so an entry's first credit goes through.
    if (fixedBudget || stored.creditedBy == account)
        return;
    stored.creditedBy = account;
    if (!stored.bytes)
        stored.bytes = package ? package->storedBytesOf(entry) : 0;
    const Units more = *stored.bytes > UINT64_MAX / kStoredRatio ? UINT64_MAX : *stored.bytes * kStoredRatio;
    limit = more > UINT64_MAX - limit ? UINT64_MAX : limit + more;
}

void CheckReads::allow(const std::string &entry)
{
    if (!fixedBudget && !entry.empty())
        credit(storedOf(entry), entry);
}

void CheckReads::allow(const std::string &entry, const EVP_MD *method, DigestPlace &kept)
{
    if (fixedBudget || entry.empty())
        return;
    credit(digestPlace(entry, method, kept), entry);
}

void CheckReads::nextSignature(const std::string &name)
{
    // The bytes kept for later signatures stay within about kMaxKeptBytes: past it, only what the signature
    // just checked used stays (a signed value many descriptions share, say).
    if (keptBytes > kMaxKeptBytes) {
        // This has to run before the account number moves on, since the comparison is with the
        // signature just checked. A Result handed out earlier shares its bytes and outlives the
        // erased record.
        for (auto file = files.begin(); file != files.end();) {
            if (file->second.account == account) {
                ++file;
                continue;
            }
            if (file->second.result.bytes)
                keptBytes -= file->second.result.bytes->size();
            file = files.erase(file);
        }
    }
    ++account;
    limit = openingBudget();
    spent = 0;
    spentOnFiles = 0;
    sinceLook = 0;
    overWork = false;
    operation = OperationLimit(what + " of " + name, control, backstopSeconds(ceiling));
}

CheckReads::Outcome CheckReads::charge(Units units, bool done)
{
    if (operation.ended())
        return Outcome::Stopped;
    if (overWork)
        return Outcome::OverBudget;
    // With a limit of 2,097,152 and 2,000,000 spent, 97,152 units are left, so a verification of
    // 100,000 is refused.
    if (units > left()) {
        // A later credit can raise limit and make room again, but overWork still refuses further
        // charges to this account.
        spent = limit;
        overWork = true;
        return Outcome::OverBudget;
    }
    spent += units;
    if (done)
        wholeSpent += units;
    sinceLook += units;
    // Charges of 128 units reach the clock on the 64th, as 64 * 128 = 8,192; an abort by the
    // caller goes there at once.
    if (abandoned() || sinceLook >= kUnitsBetweenLooks) {
        sinceLook = 0;
        if (operation.reached())
            return Outcome::Stopped;
    }
    return Outcome::Read;
}

bool CheckReads::abandoned() const
{
    return control != nullptr && control->isAborted();
}

std::string CheckReads::keyOf(const std::string &entry)
{
    return StrC::ToUpper(StrC::normalizePath(entry));
}

CheckReads::Outcome CheckReads::read(const std::string &entry, const PackageFiles::Piece &piece, bool &whole,
                                     const PackageFiles::Declared &declared)
{
    whole = false;
    if (operation.reached())
        return Outcome::Stopped;
    // The outcome is Read but whole stays false, so callers treat the entry as one that gave no
    // content.
    if (!package || entry.empty())
        return Outcome::Read;
    bool stopped = false;
    // Bytes are counted before the piece is passed on, so work done up to a stop or a refusal is
    // still charged. The stopped flag is kept apart because the read result alone does not tell
    // the limit from a refusing piece.
    const PackageFiles::Piece counted = [&](const unsigned char *data, std::size_t length) {
        spent += length;
        spentOnFiles += length;
        wholeSpent += length;
        stopped = operation.reached();
        return !stopped && piece(data, length);
    };
    const PackageFiles::ReadResult result = declared ? package->readSized(entry, left(), declared, counted)
                                                     : package->readInPieces(entry, left(), counted);
    whole = result == PackageFiles::ReadResult::Read;
    if (stopped)
        return Outcome::Stopped;
    if (result == PackageFiles::ReadResult::TooLarge)
        return Outcome::OverBudget;
    return Outcome::Read;
}

std::optional<CheckReads::Result> CheckReads::recall(Known &known)
{
    // This account has already paid for the entry, so asking again costs nothing.
    if (known.account == account)
        return known.result;
    // If an entry was found too large with 2,000,000 units left, an account with 1,500,000 left
    // gets the same answer, while one with 3,000,000 left reads it again.
    if (known.result.outcome == Outcome::OverBudget) {
        // Larger than what is left now as well: the same answer. With more left, it may fit.
        if (left() <= known.bytes)
            return known.result;
        return std::nullopt;
    }
    // The kept record is left as it is, so an account with more room can still use the content.
    if (known.bytes > left())
        return Result{Outcome::OverBudget, std::make_shared<const Bytes>()};
    spent += known.bytes;
    spentOnFiles += known.bytes;
    known.account = account;
    return known.result;
}

CheckReads::Result CheckReads::remember(Known &known, Result result, std::uint64_t inflated, std::uint64_t leftBefore)
{
    known.result = result;
    // For a refused entry the room before the read is kept, as all that is known is that the entry
    // holds more than that.
    known.bytes = result.outcome == Outcome::Read ? inflated : leftBefore;
    known.account = account;
    return result;
}

CheckReads::Known &CheckReads::digestPlace(const std::string &entry, int type)
{
    // Two spellings of one entry have separate lists here but lead to the same record in digests.
    // The pointers kept in the lists stay good because std::map does not move its elements.
    std::vector<std::pair<int, Known *>> &places = digestPlaces[entry];
    for (const auto &[placeType, known] : places) {
        if (placeType == type)
            return *known;
    }
    Known &known = digests[std::make_pair(keyOf(entry), type)];
    places.emplace_back(type, &known);
    return known;
}

CheckReads::Result CheckReads::digestOf(const std::string &entry, const EVP_MD *method)
{
    DigestPlace place;
    return digestOf(entry, method, place);
}

CheckReads::Known &CheckReads::digestPlace(const std::string &entry, const EVP_MD *method, DigestPlace &kept)
{
    // Only the method is compared, not the entry, so a DigestPlace must stay with one entry: used
    // for another with the same method, it would give the first entry's digest.
    if (!kept.holds(method)) {
        kept.method = method;
        kept.known = &digestPlace(entry, method != nullptr ? EVP_MD_get_type(method) : 0);
    }
    return *kept.known;
}

CheckReads::Result CheckReads::digestOf(const std::string &entry, const EVP_MD *method, DigestPlace &kept)
{
    Known &place = digestPlace(entry, method, kept);
    // The credit comes before recall and before left() is taken, so the entry's own stored size
    // counts towards the room it is given.
    credit(place, entry);
    // A place that holds no answer yet (a read the limit stopped gives none) is read.
    if (place.result.bytes) {
        if (std::optional<Result> known = recall(place))
            return *known;
    }
    const std::uint64_t leftBefore = left(), spentBefore = spent;
    DigestInPieces digest(method);
    bool whole = false;
    Result result;
    result.outcome = read(entry, [&digest](const unsigned char *data, std::size_t length) { return digest.add(data, length); }, whole);
    result.bytes = std::make_shared<const Bytes>(whole ? digest.finish() : Bytes());
    // A read the limit stopped is not an answer about the entry.
    if (result.outcome == Outcome::Stopped)
        return result;
    return remember(place, std::move(result), spent - spentBefore, leftBefore);
}

CheckReads::Result CheckReads::bytesOf(const std::string &entry)
{
    if (operation.reached())
        return Result{Outcome::Stopped, std::make_shared<const Bytes>()};
    Known &known = files[keyOf(entry)];
    credit(known, entry);
    if (known.result.bytes) {
        if (std::optional<Result> recalled = recall(known))
            return *recalled;
    }
    const std::uint64_t leftBefore = left(), spentBefore = spent;
    auto bytes = std::make_shared<Bytes>();
    bool whole = false;
    Result result;
    // Room is made once for what the entry declares, as far as its stored bytes can give it.
    result.outcome = read(
        entry,
        [&bytes](const unsigned char *data, std::size_t length) {
            bytes->insert(bytes->end(), data, data + length);
            return true;
        },
        whole, [&bytes](std::uint64_t declared) { bytes->reserve(std::size_t(declared)); });
    // A partly read entry must not pass as content. The emptied vector is still non-null, which
    // marks the record as answered.
    if (!whole)
        bytes->clear();
    result.bytes = std::move(bytes);
    if (result.outcome == Outcome::Stopped)
        return result;
    // The replaced answer's size is taken off first, so keptBytes stays the sum of what files
    // holds.
    if (known.result.bytes)
        keptBytes -= known.result.bytes->size();
    keptBytes += result.bytes->size();
    return remember(known, std::move(result), spent - spentBefore, leftBefore);
}

CheckReads::Outcome CheckReads::count(const std::string &entry, std::uint64_t bytes)
{
    if (operation.reached())
        return Outcome::Stopped;
    // Kept apart from files because the bytes here are an empty placeholder, which bytesOf would
    // otherwise hand out as the entry's content.
    Known &known = countedOnly[keyOf(entry)];
    credit(known, entry);
    if (known.result.bytes) {
        if (std::optional<Result> recalled = recall(known))
            return recalled->outcome;
    }
    const std::uint64_t leftBefore = left();
    Result result{Outcome::Read, std::make_shared<const Bytes>()};
    if (bytes > leftBefore) {
        result.outcome = Outcome::OverBudget;
    } else {
        spent += bytes;
        spentOnFiles += bytes;
        wholeSpent += bytes;
    }
    return remember(known, std::move(result), bytes, leftBefore).outcome;
}

}  // namespace ofd
