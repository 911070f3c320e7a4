/*
 * Digests package entries on demand and remembers each result by normalized name and algorithm. A
 * first request streams the entry through the digest under what is left of one shared byte budget,
 * and a repeated one costs nothing.
 */
#include "SigVerify/ProtectedFileDigests.h"

#include "StrC.h"
#include "sm2strut/EncrDigest.h"

#include <algorithm>

namespace ofd {

std::uint64_t ProtectedFileDigests::budgetFor(const PackageFiles &package)
{
    const std::uint64_t stored = package.storedBytes();
    // Saturates instead of wrapping on overflow. The floor decides below 1 MiB stored: 1 MiB times
    // 64 is exactly the 64 MiB minimum, while 3 MiB gives 192 MiB.
    const std::uint64_t relative =
        stored > UINT64_MAX / kStoredRatio ? UINT64_MAX : stored * kStoredRatio;
    return std::max(kMinBudget, relative);
}

ProtectedFileDigests::ProtectedFileDigests(std::shared_ptr<const PackageFiles> package, std::uint64_t budget)
    : package(std::move(package)), limit(budget)
{
}

ProtectedFileDigests::Result ProtectedFileDigests::digestOf(const std::string &entry, const EVP_MD *method)
{
    // Names that differ in letter case or a leading separator are one entry.
    const auto key = std::make_pair(StrC::ToUpper(StrC::normalizePath(entry)), method != nullptr ? EVP_MD_get_type(method) : 0);
    const auto found = known.find(key);
    if (found != known.end())
        return found->second;
    Result result;
    if (package && !entry.empty()) {
        ++entriesRead;
        DigestInPieces digest(method);
        const PackageFiles::ReadResult read =
            package->readInPieces(entry, limit > used ? limit - used : 0, [&](const unsigned char *data, std::size_t length) {
                used += length;
                return digest.add(data, length);
            });
        if (read == PackageFiles::ReadResult::TooLarge)
            result.outcome = Outcome::OverBudget;
        else if (read == PackageFiles::ReadResult::Read)
            result.digest = digest.finish();
    }
    // Failures are remembered too: an entry that went over budget answers the same when named
    // again, without another read.
    known.emplace(key, result);
    return result;
}

}  // namespace ofd
