#include "basicStructure/ElementName.h"

#include <string_view>

namespace ofd::element {
namespace {
// Constant-initialised, so Name constants defined at namespace level in other files can use it safely.
constexpr std::string_view kPrefix = "ofd:";
}  // namespace

Name::Name() : name_(kPrefix) {}

Name::Name(const std::string &text) : name_(toOfdName(text)) {}

Name::Name(const char *text) : name_(toOfdName(text != nullptr ? text : "")) {}

Name &Name::operator=(const std::string &text)
{
    name_ = toOfdName(text);
    return *this;
}

Name &Name::operator=(const char *text)
{
    name_ = toOfdName(text != nullptr ? text : "");
    return *this;
}

std::string Name::toOfdName(const std::string &text) const
{
    if (text.compare(0, kPrefix.size(), kPrefix) == 0)
        return text;
    return std::string(kPrefix) + text;
}

std::string Name::toString() const
{
    return name_;
}

}  // namespace ofd::element
