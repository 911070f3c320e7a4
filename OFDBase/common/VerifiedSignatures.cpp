/*
 * Remembers outcomes, failed checks included, in a map keyed by the full inputs, and runs the
 * callback only when the key is absent.
 */
#include "common/VerifiedSignatures.h"

#include <tuple>
#include <utility>

namespace ofd {

bool VerifiedSignatures::Inputs::operator<(const Inputs &other) const
{
    // The signature first: checks of other signatures differ there at once.
    return std::tie(signature, certificate, algorithm, form) <
           std::tie(other.signature, other.certificate, other.algorithm, other.form);
}

bool VerifiedSignatures::verifies(Inputs inputs, const std::function<bool()> &check)
{
    if (const auto found = known.find(inputs); found != known.end())
        return found->second;
    // If this throws, nothing is kept and the next ask runs it again.
    const bool verified = check();
    // Measured before the inputs are moved into the map.
    const std::size_t charge = inputs.bytes();
    // Comparing with the room left cannot overflow, as kept + charge could.
    if (kept <= kMaxKeptBytes && charge <= kMaxKeptBytes - kept) {
        kept += charge;
        known.emplace(std::move(inputs), verified);
    }
    return verified;
}

}  // namespace ofd
