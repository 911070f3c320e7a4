#pragma once
// Colour texts to numbers: hexadecimal palette entries ("#FF8800"), "#"-prefixed RGB texts and lists of
// "#"-prefixed components ("#FF #88 #00"), and packing of components into a 32-bit ARGB word (alpha in
// bits 24-31, then red, green, blue).

#include <string>

class ColorUtil {
public:
    struct RgbColor {
        int red = 0;
        int green = 0;
        int blue = 0;
    };

    static unsigned SkColorSetARGBInline(unsigned char a, unsigned char r, unsigned char g, unsigned char b)
    {
        return static_cast<unsigned>(a) << 24 | static_cast<unsigned>(r) << 16 | static_cast<unsigned>(g) << 8 |
               static_cast<unsigned>(b);
    }

    // The text without its "#" characters read as one hexadecimal number (leading blanks and a 0x prefix
    // allowed, reading stops at the first non-digit; any number of digits). Never throws: a text without
    // digits, or one too large for 64 bits, gives 0.
    static unsigned long parseHexColor(const std::string &text);

    // "#" and six hexadecimal digits: red, green, blue. Any other text gives black (0, 0, 0).
    static RgbColor parseRgbColor(const std::string &text);
    static int parseColor_R(const std::string &text) { return parseRgbColor(text).red; }
    static int parseColor_G(const std::string &text) { return parseRgbColor(text).green; }
    static int parseColor_B(const std::string &text) { return parseRgbColor(text).blue; }

    // A 24-bit RGB value from "#" and 1, 2, 3, 4 or 6 digits, or from a blank-separated list of words whose
    // first characters are dropped ("#FF #88 #00"). The digits split into components by their count:
    // 1 -> the digit for all three (not doubled), 2 -> red, 3 -> one digit each, 4 -> red and green,
    // 6 -> two each. Throws std::invalid_argument for a component that is not hexadecimal and for any
    // other number of digits.
    static unsigned long parseColor(const std::string &text);
};
