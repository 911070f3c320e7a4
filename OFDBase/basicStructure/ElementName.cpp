#include "basicStructure/ElementName.h"

#include <map>
#include <string_view>
#include <vector>

namespace ofd::element {
namespace {
// Constant-initialised, so Name constants defined at namespace level in other files can use it safely.
constexpr std::string_view kPrefix = "ofd:";
}  // namespace

Name::Name() : name_(kPrefix) {}

Name::Name(const std::string &text)
{
    assign(text);
}

Name::Name(const char *text)
{
    assign(text != nullptr ? text : "");
}

Name &Name::operator=(const std::string &text)
{
    assign(text);
    return *this;
}

Name &Name::operator=(const char *text)
{
    assign(text != nullptr ? text : "");
    return *this;
}

void Name::assign(std::string_view text)
{
    // The same text as toOfdName gives, built in place: readers make a Name for every lookup.
    if (text.substr(0, kPrefix.size()) == kPrefix) {
        name_.assign(text);
        return;
    }
    name_.reserve(kPrefix.size() + text.size());
    name_.assign(kPrefix);
    name_.append(text);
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

namespace {

bool isOfdNamespace(const char *uri)
{
    return std::string_view(uri).rfind("http://www.ofdspec.org", 0) == 0;
}

// Walks the tree without recursion (a crafted part may nest very deep), keeping the namespace declarations
// in scope at each depth.
class PrefixUnifier : public pugi::xml_tree_walker {
public:
    bool for_each(pugi::xml_node &node) override
    {
        if (node.type() != pugi::node_element)
            return true;
        const std::size_t level = std::size_t(depth()) + 1;
        scopes.resize(level + 1);
        std::map<std::string, bool> &scope = scopes[level];
        scope = scopes[level - 1];
        for (const pugi::xml_attribute &attribute : node.attributes()) {
            const std::string_view name = attribute.name();
            if (name == "xmlns")
                scope[""] = isOfdNamespace(attribute.value());
            else if (name.rfind("xmlns:", 0) == 0)
                scope[std::string(name.substr(6))] = isOfdNamespace(attribute.value());
        }
        const std::string_view qualified = node.name();
        const std::size_t colon = qualified.find(':');
        const std::string prefix(colon == std::string_view::npos ? std::string_view() : qualified.substr(0, colon));
        if (prefix == "ofd")
            return true;
        const auto declared = scope.find(prefix);
        if (declared != scope.end() && declared->second) {
            const std::string_view local =
                colon == std::string_view::npos ? qualified : qualified.substr(colon + 1);
            node.set_name((std::string(kPrefix) + std::string(local)).c_str());
        }
        return true;
    }

private:
    std::vector<std::map<std::string, bool>> scopes{1};  // per depth: prefix -> names the OFD namespace
};

}  // namespace

bool mayNeedPrefixUnifying(std::string_view text)
{
    // Every namespace declaration is written with "xmlns" in the text itself (an XML name holds no
    // references). When each one found is "xmlns:ofd", no element can carry another prefix for the OFD
    // namespace. Anything else, even "xmlns" inside a text, sends the part through the full walk.
    constexpr std::string_view kDeclaration = "xmlns";
    constexpr std::string_view kOfdDeclaration = "xmlns:ofd";
    for (size_t at = text.find(kDeclaration); at != std::string_view::npos; at = text.find(kDeclaration, at + 1)) {
        if (text.compare(at, kOfdDeclaration.size(), kOfdDeclaration) != 0)
            return true;
        const size_t after = at + kOfdDeclaration.size();
        if (after >= text.size())
            return true;
        const char next = text[after];
        if (next != '=' && next != ' ' && next != '\t' && next != '\r' && next != '\n')
            return true;
    }
    return false;
}

void unifyOfdPrefix(pugi::xml_document &document)
{
    PrefixUnifier unifier;
    document.traverse(unifier);
}

}  // namespace ofd::element
