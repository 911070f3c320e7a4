#pragma once
// The package reads of one check of a package's signatures. A protected file is read once per check and
// digest algorithm, however many references of however many signatures name it, and digested in pieces, so
// that a large part is never held whole. All reads of one check (digests, seal files, signed values,
// descriptions) together inflate at most a budget of bytes: a package that asks for more (a small crafted
// package can name a part that inflates to hundreds of megabytes, many times over) cannot be checked, rather
// than keeping the reader and the engine busy.

#include "Signatures/PackageFiles.h"

#include <openssl/evp.h>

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

    enum class Outcome { Read, OverBudget };
    struct Result {
        Outcome outcome = Outcome::Read;
        // The digest or the bytes; an entry that could not be read whole gives an empty digest, which
        // matches no expected one, and empty bytes.
        std::vector<unsigned char> bytes;
    };

    // `budget`: the most bytes this check inflates in all (budgetFor the package unless a test sets less).
    CheckReads(std::shared_ptr<const PackageFiles> package, std::uint64_t budget);

    // The digest of an existing entry (its full name) by the algorithm.
    Result digestOf(const std::string &entry, const EVP_MD *method);
    // The bytes of an existing entry.
    Result bytesOf(const std::string &entry);
    std::uint64_t budget() const { return limit; }

private:
    // Reads the entry in pieces within what is left of the budget.
    Outcome read(const std::string &entry, const PackageFiles::Piece &piece, bool &whole);

    std::shared_ptr<const PackageFiles> package;
    std::uint64_t limit;
    std::uint64_t used = 0;
    std::map<std::pair<std::string, int>, Result> digests;  // by folded entry name and the algorithm's type
};

}  // namespace ofd
