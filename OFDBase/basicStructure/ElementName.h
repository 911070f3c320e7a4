#pragma once
// The qualified name of an OFD element. pugixml does not resolve namespaces, so elements are looked up by
// their literal prefixed name: a Name always carries the "ofd:" prefix ("Page" and "ofd:Page" both give
// "ofd:Page"). A part that puts the OFD namespace under another prefix, or makes it the default namespace,
// is brought to that form when it is read (unifyOfdPrefix).

#include <string>
#include <string_view>

#include <pugixml.hpp>

namespace ofd::element {

// Renames every element of the OFD namespace ("http://www.ofdspec.org/...") to the "ofd:" prefix, whatever
// prefix the part declared for it, the default namespace included. Elements of other namespaces, and
// unprefixed elements of parts that declare no namespace, keep their names.
void unifyOfdPrefix(pugi::xml_document &document);
// False when the XML text certainly needs no renaming: it declares no namespace other than under the prefix
// "ofd" (most parts). True when unifyOfdPrefix has to look.
bool mayNeedPrefixUnifying(std::string_view text);

class Name {
public:
    Name();  // "ofd:" alone
    Name(const std::string &text);
    Name(const char *text);
    Name &operator=(const std::string &text);
    Name &operator=(const char *text);

    // text unchanged when it starts with exactly "ofd:", otherwise "ofd:" + text.
    std::string toOfdName(const std::string &text) const;
    std::string toString() const;
    // The stored name as a zero-terminated text, for pugixml's lookups.
    const char *c_str() const { return name_.c_str(); }

private:
    void assign(std::string_view text);

    std::string name_;
};

}  // namespace ofd::element
