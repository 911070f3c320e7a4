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

CheckReads::CheckReads(std::shared_ptr<const PackageFiles> package, std::uint64_t budget, std::string what,
                       RenderControl *control)
    : package(std::move(package)), limit(budget), operation(std::move(what), control)
{
}

std::string CheckReads::keyOf(const std::string &entry)
{
    return StrC::ToUpper(StrC::normalizePath(entry));
}

CheckReads::Outcome CheckReads::read(const std::string &entry, const PackageFiles::Piece &piece, bool &whole)
{
    whole = false;
    if (operation.reached())
        return Outcome::Stopped;
    if (!package || entry.empty())
        return Outcome::Read;
    bool stopped = false;
    const PackageFiles::ReadResult result =
        package->readInPieces(entry, limit > spent ? limit - spent : 0, [&](const unsigned char *data, std::size_t length) {
            spent += length;
            stopped = operation.reached();
            return !stopped && piece(data, length);
        });
    whole = result == PackageFiles::ReadResult::Read;
    if (stopped)
        return Outcome::Stopped;
    return result == PackageFiles::ReadResult::TooLarge ? Outcome::OverBudget : Outcome::Read;
}

CheckReads::Result CheckReads::digestOf(const std::string &entry, const EVP_MD *method)
{
    const auto key = std::make_pair(keyOf(entry), method != nullptr ? EVP_MD_get_type(method) : 0);
    const auto found = digests.find(key);
    if (found != digests.end())
        return found->second;
    DigestInPieces digest(method);
    bool whole = false;
    Result result;
    result.outcome = read(entry, [&digest](const unsigned char *data, std::size_t length) { return digest.add(data, length); }, whole);
    result.bytes = std::make_shared<const Bytes>(whole ? digest.finish() : Bytes());
    // A read the limit stopped is not an answer about the entry.
    if (result.outcome != Outcome::Stopped)
        digests.emplace(key, result);
    return result;
}

CheckReads::Result CheckReads::bytesOf(const std::string &entry)
{
    const std::string key = keyOf(entry);
    const auto found = files.find(key);
    if (found != files.end())
        return found->second;
    auto bytes = std::make_shared<Bytes>();
    bool whole = false;
    Result result;
    result.outcome = read(entry, [&bytes](const unsigned char *data, std::size_t length) {
        bytes->insert(bytes->end(), data, data + length);
        return true;
    }, whole);
    if (!whole)
        bytes->clear();
    result.bytes = std::move(bytes);
    if (result.outcome != Outcome::Stopped)
        files.emplace(key, result);
    return result;
}

}  // namespace ofd
