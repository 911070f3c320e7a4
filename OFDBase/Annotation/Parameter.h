#pragma once
// A named value: an annotation's parameter, and the base of a signature's parameter.

#include <string>

namespace ofd {

class Parameter {
public:
    Parameter() = default;
    explicit Parameter(const std::string &name) : Name(name) {}
    Parameter(const std::string &name, const std::string &value) : Name(name), Value(value) {}
    virtual ~Parameter() = default;
    Parameter(const Parameter &) = default;
    Parameter &operator=(const Parameter &) = default;

    // Key and attribute name are the same field, named after the two places it is written.
    void setKeyName(const std::string &name) { Name = name; }
    std::string getKeyName() const { return Name; }
    void setAttrName(const std::string &name) { Name = name; }
    std::string getAttrName() const { return Name; }
    void setValue(const std::string &value) { Value = value; }
    std::string getValue() const { return Value; }

private:
    std::string Name;
    std::string Value;
};

}  // namespace ofd
