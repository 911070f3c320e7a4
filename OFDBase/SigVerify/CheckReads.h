#pragma once
// The package reads and the work of one check of a package's signatures. Each signature is checked on its own
// account: it may do an allowance of work, counted in units, whatever the signatures before it took, so that
// its verdict depends only on it and its files, and on no clock. A unit is a byte inflated (and digested); the
// steps that are no reads are priced in the bytes whose read takes as long: a naming of a protected file, a
// certificate walked past or decoded, a byte of entry names a search compares, a signature verified. A
// signature whose work would go past its allowance cannot be checked, and its verdict names the file or the
// step that would pass it. The allowance is the signature's own, from what it stores: kFloor, and kStoredRatio
// times what each distinct file it reads (its description, signed value with its certificates, seal file and
// protected parts) stores in the package, each added once, up front for the files the caller names (allow) and
// otherwise as the signature first reads it; a stored size is never taken as more than the room the entry has
// in the package (a zip directory may declare any sizes). No allowance is shared by the signatures, and none
// decides a verdict by what the others took: the whole check does what each signature's own files ask, a file
// several signatures read done once, so that it takes work in proportion to what the package stores (the floor
// of a signature is bought by the bytes its own files store: a part of zeros inflates at most about a thousand
// times what it stores, the most deflate gives).
// Each signature's processor time is bounded too (OperationLimit), as a backstop for work priced wrong:
// kBackstopFactor times what the largest allowance the package allows (budgetFor), and never less than
// kBackstopUnits, takes on a quiet machine, so that a slow or busy machine never changes a verdict the
// allowance decides.
//
// A protected file is digested once per check and algorithm, however many references of however many
// signatures name it, and read in pieces, so that a large part is never held whole (one of up to 16 MB is
// inflated whole first: see ZipArchive::readInPieces); any other file (seal
// files, signed values, descriptions) is read once and its bytes kept for later asks, while what is kept
// stays within about kMaxKeptBytes (measured by the bytes held). A description the check read for its model, taking its digest then, is counted
// as if read here, and not read again. A file read for an earlier signature counts against each later
// signature that uses it, once, as if that signature had read it itself.

#include "Signatures/PackageFiles.h"

#include <openssl/evp.h>

#include "SigVerify/OperationLimit.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ofd {

class CheckReads {
    struct Known;

public:
    using Units = std::uint64_t;
    // What a signature may spend beyond kStoredRatio times what its files store: what its files inflate to
    // past that ratio (a page padded after signing with a megabyte of blanks, which stores in a kilobyte, is
    // still read and found modified) and its steps that are no reads.
    static constexpr Units kFloor = Units(2) << 20;
    // A signature's files may inflate this many times what they store beyond kFloor: pictures and fonts,
    // which make up the bulk of large packages, inflate about once, and deflated XML up to some 20 times, so
    // that only entries that inflate hundreds of times over, or a file read again and again, reach it.
    static constexpr std::uint64_t kStoredRatio = 16;
    // The most a signature's own allowance grows to in a package (kFloor and kStoredRatio times what the
    // package stores): the basis of the processor time backstop.
    static std::uint64_t budgetFor(const PackageFiles &package);
    // What the files' bytes kept for later signatures stay within, beside what the current signature uses.
    static constexpr std::uint64_t kMaxKeptBytes = std::uint64_t(16) << 20;

    // What the steps cost. A byte inflated and digested by SM3, the dearest digest, takes about
    // kSecondsPerUnit on a quiet machine (`openssl speed -evp sm3`: 4.7 ns a byte with 15 jobs on 8 cores; the
    // check of sixty signatures of 100 MB, seal_verify_bench --once in Release, about 6.5 ns a byte inflated
    // there). The other steps are priced in the bytes whose read takes as long, at or above what they were
    // seen to take on that machine: a naming of a protected file (found, its digest recalled, its check value
    // decoded and compared) about 0.4 us, 128 units; a certificate of a signed value walked past (its issuer
    // and serial number read) at most 11 us with its share of the value's parses, 1024 units beside them; a
    // certificate decoded, which OpenSSL 3 makes dearer than the signature check using its key, 32768 units
    // (0.16 ms); a byte of entry names compared, or of a signed value parsed whole once more, one unit; an SM2
    // signature verified (about 2,000 a second, `openssl speed sm2`), 100,000 units.
    static constexpr double kSecondsPerUnit = 5e-9;
    static constexpr Units kReferenceUnits = 128;
    static constexpr Units kListedCertificateUnits = 1024;
    static constexpr Units kDecodedCertificateUnits = 32768;
    static constexpr Units kNameByteUnits = 1;
    static constexpr Units kParsedByteUnits = 1;
    static constexpr Units kVerificationUnits = 100000;
    // The processor time a signature's check may take: kBackstopFactor times what `budget` (never taken as
    // less than kBackstopUnits, so that a check of a few certificates on a loaded machine or under a sanitizer
    // is never cut by the clock) takes on a quiet machine.
    static constexpr double kBackstopFactor = 4;
    static constexpr Units kBackstopUnits = Units(64) << 20;
    static double backstopSeconds(Units budget);
    // Charged work looks at the processor clock once this many units have been charged since its last look.
    static constexpr Units kUnitsBetweenLooks = Units(8) << 10;

    // OverBudget: past what is left of the signature's budget; Stopped: the operation limit was reached, or the
    // caller aborted, before the read ended.
    enum class Outcome { Read, OverBudget, Stopped };
    using Bytes = std::vector<unsigned char>;
    struct Result {
        Outcome outcome = Outcome::Read;
        // The digest or the bytes, never null; an entry that could not be read whole gives an empty digest,
        // which matches no expected one, and empty bytes. Shared with every later ask for the same entry.
        std::shared_ptr<const Bytes> bytes;
    };

    // `budget`: the most units each signature's check may spend, the same for all (tests set it); none: each
    // signature's own, from what its files store (above). The first signature's account opens now: its
    // processor time starts (`what` names the operation in the log), with the caller's `control` (may be null,
    // not owned); reads look at it between pieces.
    CheckReads(std::shared_ptr<const PackageFiles> package, std::optional<Units> budget, std::string what = "seal check",
               RenderControl *control = nullptr);

    // Opens the next signature's account: a budget of its own and a new processor time limit (`name` names the
    // signature in the log). What earlier signatures read is not read again.
    void nextSignature(const std::string &name);

    // The digest of an existing entry (its full name) by the algorithm: a digest made before is given again
    // without a look at the limit, which the caller makes between its asks.
    Result digestOf(const std::string &entry, const EVP_MD *method);
    // Where these reads keep an entry's digest by one algorithm. A caller that asks for the same entry again and
    // again keeps it from its first ask (`digestOf` with an empty place fills it), and its later asks look
    // no name up. Valid as long as these reads.
    class DigestPlace {
    public:
        bool holds(const EVP_MD *method) const { return known != nullptr && this->method == method; }

    private:
        friend class CheckReads;
        const EVP_MD *method = nullptr;
        Known *known = nullptr;
    };
    Result digestOf(const std::string &entry, const EVP_MD *method, DigestPlace &place);
    // Adds what an existing entry (its full name) stores to the current signature's allowance, once per
    // signature whatever reads it: a caller names up front the files it knows the signature reads, so that its
    // allowance does not hang on the order of its reads. The second form for a protected file the caller
    // keeps the digest place of (see digestOf).
    void allow(const std::string &entry);
    void allow(const std::string &entry, const EVP_MD *method, DigestPlace &place);
    // The bytes of an existing entry, read on the first ask and counted once against each signature that asks;
    // Stopped, even for an entry read before, once the signature's check is to end.
    Result bytesOf(const std::string &entry);
    // An existing entry read whole elsewhere (a signature description read for the check's model), `bytes`
    // long, counted as bytesOf would count it, without reading it again: Read, OverBudget, or Stopped once the
    // signature's check is to end.
    Outcome count(const std::string &entry, std::uint64_t bytes);
    // Charges work that is no read: Read while the budget holds it, OverBudget once it does not (the
    // signature's work is spent: every later charge says so too), Stopped once the signature's check is to end.
    // The caller's abort is looked at on each charge, the processor clock every kUnitsBetweenLooks units.
    Outcome charge(Units units) { return charge(units, true); }
    // Charges work an earlier signature did, which the check kept (a signed value's parses and certificate
    // walk), to the current one as charge() would: counted against its budget as if done again, but no new
    // work of the whole check.
    Outcome chargeAgain(Units units) { return charge(units, false); }
    // Which signature's account is open: a new number for each.
    std::uint64_t signatureNumber() const { return account; }
    // Work done for the signature that its budget does not count (a signature verification, which the same
    // exact inputs share across signatures), counted in the whole check's work (wholeUsed).
    void chargeWhole(Units units) { wholeSpent += units; }
    // True once a charge found the signature's budget spent.
    bool workSpent() const { return overWork; }
    // The current signature's budget so far (its own grows as it reads its files).
    Units budget() const { return limit; }
    // The processor time the current signature's check may take.
    double backstop() const { return operation.allowance(); }
    // The units the current signature's check spent so far, and the part of them its files' bytes took.
    Units used() const { return spent; }
    Units usedByFiles() const { return spentOnFiles; }
    // The work the whole check did so far: each distinct entry inflated once, every step of every signature (a
    // cost recalled for a later signature is no new work).
    Units wholeUsed() const { return wholeSpent; }
    // True once the current signature's reads are to end (see OperationLimit); the caller looks between its
    // steps too.
    bool stopped() { return operation.reached(); }
    // True once the caller no longer wants the check (its control aborted): no later signature is read.
    bool abandoned() const;
    // The gate of the current signature's searches among the entry names: each piece of names is charged the
    // bytes its search compared, and looks at the caller's abort, as the reads do, so a long missing location
    // ends at the budget or the abort.
    PackageFiles::SearchGate searchGate()
    {
        return [this](std::uint64_t bytes) { return charge(bytes * kNameByteUnits) == Outcome::Read; };
    }

private:
    // What an entry stores, and the account whose allowance it added to last: one for each entry, whatever
    // reads it.
    struct Stored {
        std::optional<std::uint64_t> bytes;  // once asked
        std::uint64_t creditedBy = 0;
    };
    // What a finished read found out about an entry, for later asks.
    struct Known {
        Result result;  // Read or OverBudget
        // Read: the bytes the entry inflated to; OverBudget: it inflates to more than this.
        std::uint64_t bytes = 0;
        // The account that counted it last.
        std::uint64_t account = 0;
        Stored *stored = nullptr;  // the entry's, once credited
    };

    // Charges the units, as work done now (`done`) or recalled.
    Outcome charge(Units units, bool done);
    // Adds what the entry stores to the current signature's own allowance, once per signature.
    void credit(Known &known, const std::string &entry);
    void credit(Stored &stored, const std::string &entry);
    Stored &storedOf(const std::string &entry) { return storedSizes[keyOf(entry)]; }
    // The budget a signature's account opens with.
    Units openingBudget() const { return fixedBudget.value_or(kFloor); }

    // Reads the entry in pieces within what is left of the budget; `declared` hears what the entry declares
    // it holds, as far as its stored bytes can give it.
    Outcome read(const std::string &entry, const PackageFiles::Piece &piece, bool &whole,
                 const PackageFiles::Declared &declared = nullptr);
    // The answer a read by this account would give from what an earlier read found, counting it; no value
    // when the entry must be read again.
    std::optional<Result> recall(Known &known);
    // The place of the entry's digest by the algorithm's type, found by the name as asked: a check asks the
    // same names again and again, and a name asked before is not folded again.
    Known &digestPlace(const std::string &entry, int type);
    // The same through the place its asker keeps, filled on the first ask.
    Known &digestPlace(const std::string &entry, const EVP_MD *method, DigestPlace &kept);
    // Keeps what a read by this account found.
    Result remember(Known &known, Result result, std::uint64_t inflated, std::uint64_t leftBefore);
    std::uint64_t left() const { return limit > spent ? limit - spent : 0; }
    // Names that differ in letter case or a leading separator are one entry.
    static std::string keyOf(const std::string &entry);

    std::shared_ptr<const PackageFiles> package;
    std::optional<Units> fixedBudget;
    Units ceiling;  // budgetFor the package, or the fixed budget
    std::uint64_t limit;
    std::string what;
    RenderControl *control;
    OperationLimit operation;
    std::uint64_t account = 1;
    Units spent = 0;
    Units spentOnFiles = 0;
    Units sinceLook = 0;  // charged since the last look at the clock
    bool overWork = false;
    Units wholeSpent = 0;
    std::uint64_t keptBytes = 0;  // held in `files`
    std::map<std::pair<std::string, int>, Known> digests;  // by folded entry name and the algorithm's type
    std::unordered_map<std::string, std::vector<std::pair<int, Known *>>> digestPlaces;  // by the name as asked
    std::map<std::string, Known> files;                    // by folded entry name
    std::map<std::string, Known> countedOnly;              // read elsewhere, by folded entry name
    std::unordered_map<std::string, Stored> storedSizes;   // by folded entry name
};

}  // namespace ofd
