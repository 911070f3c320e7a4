#include "SigVerify/CheckReads.h"

#include "StrC.h"
#include "sm2strut/EncrDigest.h"

#include <algorithm>

namespace ofd {

std::uint64_t CheckReads::budgetFor(const PackageFiles &package)
{
    const std::uint64_t stored = package.storedBytes();
    const std::uint64_t relative = stored > UINT64_MAX / kStoredRatio ? UINT64_MAX : stored * kStoredRatio;
    return std::max(kMinBudget, relative);
}

CheckReads::CheckReads(std::shared_ptr<const PackageFiles> package, std::uint64_t budget)
    : package(std::move(package)), limit(budget)
{
}

CheckReads::Outcome CheckReads::read(const std::string &entry, const PackageFiles::Piece &piece, bool &whole)
{
    whole = false;
    if (!package || entry.empty())
        return Outcome::Read;
    const PackageFiles::ReadResult result =
        package->readInPieces(entry, limit > used ? limit - used : 0, [&](const unsigned char *data, std::size_t length) {
            used += length;
            return piece(data, length);
        });
    whole = result == PackageFiles::ReadResult::Read;
    return result == PackageFiles::ReadResult::TooLarge ? Outcome::OverBudget : Outcome::Read;
}

CheckReads::Result CheckReads::digestOf(const std::string &entry, const EVP_MD *method)
{
    // Names that differ in letter case or a leading separator are one entry.
    const auto key =
        std::make_pair(StrC::ToUpper(StrC::normalizePath(entry)), method != nullptr ? EVP_MD_get_type(method) : 0);
    const auto found = digests.find(key);
    if (found != digests.end())
        return found->second;
    Result result;
    DigestInPieces digest(method);
    bool whole = false;
    result.outcome = read(entry, [&digest](const unsigned char *data, std::size_t length) { return digest.add(data, length); }, whole);
    if (whole)
        result.bytes = digest.finish();
    digests.emplace(key, result);
    return result;
}

CheckReads::Result CheckReads::bytesOf(const std::string &entry)
{
    Result result;
    bool whole = false;
    result.outcome = read(entry, [&result](const unsigned char *data, std::size_t length) {
        result.bytes.insert(result.bytes.end(), data, data + length);
        return true;
    }, whole);
    if (!whole)
        result.bytes.clear();
    return result;
}

}  // namespace ofd
