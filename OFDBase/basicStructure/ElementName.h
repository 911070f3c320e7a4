#pragma once
// The qualified name of an OFD element. pugixml does not resolve namespaces, so elements are looked up by
// their literal prefixed name: a Name always carries the "ofd:" prefix ("Page" and "ofd:Page" both give
// "ofd:Page"). A part written with another prefix, or with a default namespace, therefore matches nothing.

#include <string>

namespace ofd::element {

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
    std::string name_;
};

}  // namespace ofd::element
