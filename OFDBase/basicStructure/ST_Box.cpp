/*
 * Fills a rectangle from four numbers or from a text. Texts go through read, which tries a quick
 * blank-separated reading first and turns to splitting and a stream when the separator is not one
 * blank or a piece is not a plain decimal. On both paths, a text without exactly four pieces
 * leaves the fields untouched.
 */
#include "basicStructure/ST_Box.h"

#include <algorithm>
#include <locale>
#include <sstream>

#include "CNumeric.h"
#include "StrC.h"
#include "basicStructure/SpaceText.h"

namespace ofd {

ST_Box::ST_Box(double x, double y, double width, double height) : x(x), y(y), width(width), height(height) {}

ST_Box::ST_Box(std::string text, std::string separator)
{
    read(text, separator);
}

ST_Box::ST_Box(const char *text, const char *separator)
{
    read(text != nullptr ? text : "", separator != nullptr ? separator : "");
}

void ST_Box::setBox(double newX, double newY, double newWidth, double newHeight)
{
    x = newX;
    y = newY;
    width = newWidth;
    height = newHeight;
}

void ST_Box::setBox(std::string text, std::string separator)
{
    read(text, separator);
}

bool ST_Box::readBlankSeparated(std::string_view text)
{
    std::string_view pieces[4];
    size_t count = 0;
    for (size_t at = 0; at < text.size();) {
        if (text[at] == ' ') {
            ++at;
            continue;
        }
        const size_t end = std::min(text.find(' ', at), text.size());
        if (count == 4)
            return true;  // more than four pieces: the box stays as it was
        pieces[count++] = text.substr(at, end - at);
        at = end;
    }
    // True means the text is settled, not that the box changed: "1 2 3" ends here and skips the
    // general reading.
    if (count != 4)
        return true;
    // Collected before any field is set, because after a false return the general reading may
    // leave later fields at their old values.
    double numbers[4];
    for (size_t i = 0; i < 4; ++i)
        if (!cnumeric::readPlainDecimal(pieces[i], numbers[i]))
            return false;
    setBox(numbers[0], numbers[1], numbers[2], numbers[3]);
    return true;
}

void ST_Box::read(std::string_view text, std::string_view separator)
{
    if (separator == " " && readBlankSeparated(text))
        return;
    const std::string separatorText(separator);
    std::vector<std::string> pieces;
    for (const std::string &piece : StrC::SplitString(std::string(text), separatorText))
        if (!detail::isOnlySpaces(piece))
            pieces.push_back(piece);
    if (pieces.size() != 4)
        return;
    // A failed extraction stores 0 and blocks the ones after it: "1 x 3 4" gives x 1 and y 0,
    // while width and height stay.
    std::stringstream stream;
    stream.imbue(std::locale::classic());
    stream << pieces[0] << separatorText << pieces[1] << separatorText << pieces[2] << separatorText << pieces[3];
    stream >> x >> y >> width >> height;
}

bool ST_Box::isZero() const
{
    return x == 0 && y == 0 && width == 0 && height == 0;
}

}  // namespace ofd
