/*
 * Turns signature kinds into labels and back through two constant tables that do not mirror each
 * other: an empty label reads as 0, yet 0 is written "Seal".
 */
#include "Signatures/SignatureInfo.h"

#include <map>

namespace ofd {

std::string getSigTypeLabel(SigType type)
{
    static const std::map<SigType, std::string> labels = {{0, "Seal"}, {1, "Sign"}};
    const auto found = labels.find(type);
    return found == labels.end() ? std::string() : found->second;
}

SigType getLabelSigType(const std::string &label)
{
    static const std::map<std::string, SigType> types = {{"", 0}, {"Seal", 0}, {"Sign", 1}};
    const auto found = types.find(label);
    return found == types.end() ? -1 : found->second;
}

}  // namespace ofd
