#pragma once
// Blank tests on raw bytes: texts from a file may hold any bytes, and converting them first would throw.

#include <string>

namespace ofd::detail {

// True when the text is empty or holds only U+0020 spaces.
inline bool isOnlySpaces(const std::string &text)
{
    return text.find_first_not_of(' ') == std::string::npos;
}

// The text without leading and trailing U+0020 spaces.
inline std::string trimSpaces(const std::string &text)
{
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos)
        return std::string();
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

}  // namespace ofd::detail
