#pragma once
// The digests of the package files that one check of a package's signatures compares. Each entry is read once
// per check and digest algorithm, however many references of however many signatures name it, and read in
// pieces, so that a large part is never held whole. All reads of one check together inflate at most a budget
// of bytes: a package whose protected files hold more (a small crafted package can name a part that inflates
// to hundreds of megabytes, many times over) cannot be checked rather than keeping the reader busy.

#include "Signatures/PackageFiles.h"

#include <openssl/evp.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ofd {

class ProtectedFileDigests {
public:
    // The budget is never below this: protected files of a real package inflate to some megabytes.
    static constexpr std::uint64_t kMinBudget = std::uint64_t(64) << 20;
    // Nor below this many times what the package stores: deflated XML and pictures inflate about 2 to 20
    // times, so that only a crafted entry that inflates hundreds of times over reaches it.
    static constexpr std::uint64_t kStoredRatio = 64;
    // The budget of a check of the package.
    static std::uint64_t budgetFor(const PackageFiles &package);

    enum class Outcome { Digested, OverBudget };
    struct Result {
        Outcome outcome = Outcome::Digested;
        // Empty when the entry could not be read or digested whole: it then matches no expected digest.
        std::vector<unsigned char> digest;
    };

    // `budget`: the most bytes this check inflates in all (budgetFor the package unless a test sets less).
    ProtectedFileDigests(std::shared_ptr<const PackageFiles> package, std::uint64_t budget);

    // The digest of an existing entry (its full name) by the algorithm.
    Result digestOf(const std::string &entry, const EVP_MD *method);
    std::uint64_t budget() const { return limit; }
    // The bytes inflated so far and the entries read so far, for tests and benchmarks.
    std::uint64_t inflated() const { return used; }
    std::size_t reads() const { return entriesRead; }

private:
    std::shared_ptr<const PackageFiles> package;
    std::uint64_t limit;
    std::uint64_t used = 0;
    std::size_t entriesRead = 0;
    std::map<std::pair<std::string, int>, Result> known;  // by entry and the algorithm's type
};

}  // namespace ofd
