#include "basicStructure/ST_Box.h"

#include <locale>
#include <sstream>

#include "CNumeric.h"
#include "StrC.h"
#include "basicStructure/SpaceText.h"

namespace ofd {

ST_Box::ST_Box(double x, double y, double width, double height) : x(x), y(y), width(width), height(height) {}

ST_Box::ST_Box(std::string text, std::string separator)
{
    setBox(text, separator);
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
    std::vector<std::string> pieces;
    for (const std::string &piece : StrC::SplitString(text, separator))
        if (!detail::isOnlySpaces(piece))
            pieces.push_back(piece);
    if (pieces.size() != 4)
        return;
    // Four plain decimals between blanks, as nearly every box is, read as the stream below reads them.
    if (separator == " ") {
        double numbers[4];
        size_t read = 0;
        while (read < 4 && cnumeric::readPlainDecimal(pieces[read], numbers[read]))
            ++read;
        if (read == 4) {
            setBox(numbers[0], numbers[1], numbers[2], numbers[3]);
            return;
        }
    }
    std::stringstream stream;
    stream.imbue(std::locale::classic());
    stream << pieces[0] << separator << pieces[1] << separator << pieces[2] << separator << pieces[3];
    stream >> x >> y >> width >> height;
}

bool ST_Box::isZero() const
{
    return x == 0 && y == 0 && width == 0 && height == 0;
}

}  // namespace ofd
