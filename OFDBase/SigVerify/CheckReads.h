#pragma once
// The package reads of one check of a package's signatures. A protected file is read once per check and
// digest algorithm, however many references of however many signatures name it, and digested in pieces, so
// that a large part is never held whole; any other file (seal files, signed values, descriptions) is read
// once per check and its bytes kept for every later ask. All reads of one check together inflate at most a
// budget of bytes: a package that asks for more (a small crafted package can name a part that inflates to
// hundreds of megabytes, many times over) cannot be checked, rather than keeping the reader and the engine
// busy. The budget starts from what the package stores, which is never taken as more than its size (a zip
// directory may declare any sizes). A read also ends when the check's operation limit is reached.

#include "Signatures/PackageFiles.h"

#include <openssl/evp.h>

#include "SigVerify/OperationLimit.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ofd {

class CheckReads {
public:
    // The budget is never below this: the files a real package's signatures read inflate to some megabytes.
    static constexpr std::uint64_t kMinBudget = std::uint64_t(64) << 20;
    // Nor below this many times what the package stores: deflated XML and pictures inflate about 1 to 20
    // times, so that only entries that inflate hundreds of times over, or a file read again and again, reach it.
    static constexpr std::uint64_t kStoredRatio = 64;
    // The budget of a check of the package.
    static std::uint64_t budgetFor(const PackageFiles &package);

    // Stopped: the operation limit was reached before the read ended.
    enum class Outcome { Read, OverBudget, Stopped };
    using Bytes = std::vector<unsigned char>;
    struct Result {
        Outcome outcome = Outcome::Read;
        // The digest or the bytes, never null; an entry that could not be read whole gives an empty digest,
        // which matches no expected one, and empty bytes. Shared with every later ask for the same entry.
        std::shared_ptr<const Bytes> bytes;
    };

    // `budget`: the most bytes this check inflates in all (budgetFor the package unless a test sets less).
    // The operation's limit starts now (`what` names it in the log), with the caller's `control` (may be
    // null, not owned); reads look at it between pieces.
    CheckReads(std::shared_ptr<const PackageFiles> package, std::uint64_t budget, std::string what = "seal check",
               RenderControl *control = nullptr);

    // The digest of an existing entry (its full name) by the algorithm.
    Result digestOf(const std::string &entry, const EVP_MD *method);
    // The bytes of an existing entry, read on the first ask and counted once against the budget.
    Result bytesOf(const std::string &entry);
    std::uint64_t budget() const { return limit; }
    // The bytes inflated so far.
    std::uint64_t used() const { return spent; }
    // True once the check is to end (see OperationLimit); the caller looks between its steps too.
    bool stopped() { return operation.reached(); }
    const OperationLimit &limitOfOperation() const { return operation; }

private:
    // Reads the entry in pieces within what is left of the budget.
    Outcome read(const std::string &entry, const PackageFiles::Piece &piece, bool &whole);
    // Names that differ in letter case or a leading separator are one entry.
    static std::string keyOf(const std::string &entry);

    std::shared_ptr<const PackageFiles> package;
    std::uint64_t limit;
    OperationLimit operation;
    std::uint64_t spent = 0;
    std::map<std::pair<std::string, int>, Result> digests;  // by folded entry name and the algorithm's type
    std::map<std::string, Result> files;                    // by folded entry name
};

}  // namespace ofd
