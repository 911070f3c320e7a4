/*
 * Reads colour texts at three levels of strictness. parseHexColor takes whatever number it finds
 * and falls back to 0, parseRgbColor accepts one exact form and falls back to black, and
 * parseColor throws on text it cannot split into components.
 */
#include "ColorUtil.h"

#include <stdexcept>
#include <vector>

#include "StrC.h"

namespace {

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// One component: every character must be a hexadecimal digit.
unsigned long readComponent(const std::string &digits)
{
    // stoul alone would accept a sign, leading blanks or a 0x prefix and stop quietly at the first
    // bad character.
    for (char c : digits) {
        if (!isHexDigit(c))
            throw std::invalid_argument("colour component is not hexadecimal: " + digits);
    }
    return std::stoul(digits, nullptr, 16);
}

}  // namespace

unsigned long ColorUtil::parseHexColor(const std::string &text)
{
    const std::string digits = StrC::ReplaceStringA(text, "#", "");
    try {
        return std::stoul(digits, nullptr, 16);
    } catch (const std::invalid_argument &) {
        return 0;
    } catch (const std::out_of_range &) {
        // Colour texts come from documents: an absurd value is treated like one without digits.
        return 0;
    }
}

ColorUtil::RgbColor ColorUtil::parseRgbColor(const std::string &text)
{
    RgbColor color;
    if (text.size() != 7 || text[0] != '#')
        return color;
    // With all six digits checked first, the stoul calls below cannot throw, and no half-filled
    // colour is returned.
    for (size_t i = 1; i < text.size(); ++i) {
        if (!isHexDigit(text[i]))
            return color;
    }
    color.red = static_cast<int>(std::stoul(text.substr(1, 2), nullptr, 16));
    color.green = static_cast<int>(std::stoul(text.substr(3, 2), nullptr, 16));
    color.blue = static_cast<int>(std::stoul(text.substr(5, 2), nullptr, 16));
    return color;
}

unsigned long ColorUtil::parseColor(const std::string &text)
{
    // One "#" word gives its digits; a list of words gives each word without its first character.
    const std::vector<std::string> words = StrC::SplitString(text);
    std::string digits;
    if (words.size() == 1 && words[0][0] == '#') {
        digits = words[0].substr(1);
    } else {
        // The pieces are joined before they are counted, so "#FF #88 #00" becomes FF8800 and takes
        // the six-digit case.
        for (const std::string &word : words)
            digits += word.substr(1);
    }

    unsigned long red = 0;
    unsigned long green = 0;
    unsigned long blue = 0;
    switch (digits.size()) {
    case 1:
        // "#8" gives 0x080808.
        red = green = blue = readComponent(digits);
        break;
    case 2:
        red = readComponent(digits);
        break;
    case 3:
        // Single digits are not doubled: "#F80" gives 0x0F0800, not 0xFF8800.
        red = readComponent(digits.substr(0, 1));
        green = readComponent(digits.substr(1, 1));
        blue = readComponent(digits.substr(2, 1));
        break;
    case 4:
        red = readComponent(digits.substr(0, 2));
        green = readComponent(digits.substr(2, 2));
        break;
    case 6:
        red = readComponent(digits.substr(0, 2));
        green = readComponent(digits.substr(2, 2));
        blue = readComponent(digits.substr(4, 2));
        break;
    default:
        throw std::invalid_argument("colour text has " + std::to_string(digits.size()) + " digits: " + text);
    }
    // A component has at most two digits, so it stays within 8 bits and the shifted parts never
    // overlap.
    return red << 16 | green << 8 | blue;
}
