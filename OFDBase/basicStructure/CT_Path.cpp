/*
 * Reads a path's fill rule from its label, ignoring letter case.
 */
#include "basicStructure/CT_Path.h"

#include <cctype>

namespace ofd {

namespace {

bool sameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    // The cast matters because std::tolower is undefined for negative values other than EOF, which
    // a signed char can hold for non-ASCII bytes.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

Rule ruleOfLabel(std::string_view label)
{
    if (sameLetters(label, "NonZero"))
        return Rule::NonZero;
    if (sameLetters(label, "Even-Odd") || sameLetters(label, "EvenOdd"))
        return Rule::EvenOdd;
    return Rule::None;
}

}  // namespace ofd
