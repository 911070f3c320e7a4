#pragma once
// A two-way table between the texts an OFD part writes for an enumerated attribute and their values. Each
// label function of the model keeps one in a function-local static, built on first use (the language makes
// that first use thread-safe) and only read afterwards. Lookups are exact and case-sensitive.

#include <initializer_list>
#include <map>
#include <string>
#include <utility>

namespace ofd::detail {

template <typename Value>
class LabelTable {
public:
    LabelTable(std::initializer_list<std::pair<Value, const char *>> rows)
    {
        for (const auto &[value, label] : rows) {
            byLabel_.emplace(label, value);
            byValue_.emplace(value, label);
        }
    }

    Value valueOf(const std::string &label, Value fallback) const
    {
        const auto found = byLabel_.find(label);
        return found == byLabel_.end() ? fallback : found->second;
    }

    std::string labelOf(Value value, const std::string &fallback = std::string()) const
    {
        const auto found = byValue_.find(value);
        return found == byValue_.end() ? fallback : found->second;
    }

private:
    std::map<std::string, Value> byLabel_;
    std::map<Value, std::string> byValue_;
};

}  // namespace ofd::detail
