#pragma once
// Path texts parsed by splitting at runs of "\s+" with a regular expression (StrC::SplitStringByRegex), the
// empty piece before leading blanks left out: the reference the path reader's own tokenizer must agree with,
// operation for operation and bit for bit.

#include <cstring>
#include <list>
#include <string>
#include <vector>

#include "StrC.h"
#include "basicStructure/AbbreviatedData.h"

namespace marvane::test {

inline std::list<ofd::OptVal> regexPathParse(const std::string &text)
{
    std::list<ofd::OptVal> parsed;
    if (text.empty())
        return parsed;
    const std::vector<std::string> tokens = StrC::SplitStringByRegex(text, "\\s+");
    std::string current;
    std::vector<std::string> pending;
    for (const std::string &token : tokens) {
        if (token.empty())  // only the piece before leading blanks
            continue;
        const bool isOperator = token == "L" || token == "M" || token == "S" || token == "Q" || token == "B" ||
                                token == "A" || token == "C" || token == "CM";
        if (!isOperator) {
            pending.push_back(token);
            continue;
        }
        if (!current.empty()) {
            parsed.emplace_back(current, pending);
            pending.clear();
        }
        current = token;
    }
    if (!current.empty())
        parsed.emplace_back(current, pending);
    return parsed;
}

// Whether two parses give the same operators and the same numbers, bit for bit (NaN included).
inline bool sameOperations(const std::list<ofd::OptVal> &a, const std::list<ofd::OptVal> &b)
{
    if (a.size() != b.size())
        return false;
    for (auto x = a.begin(), y = b.begin(); x != a.end(); ++x, ++y) {
        const std::vector<double> u = x->getValues(), v = y->getValues();
        if (x->getOpt() != y->getOpt() || u.size() != v.size() ||
            (!u.empty() && std::memcmp(u.data(), v.data(), u.size() * sizeof(double)) != 0))
            return false;
    }
    return true;
}

}  // namespace marvane::test
