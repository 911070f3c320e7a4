/*
 * Reads a point from split text and prints it through the shared number format.
 */
#include "basicStructure/ST_Pos.h"

#include "CNumeric.h"
#include "StrC.h"

namespace ofd {

ST_Pos::ST_Pos(double x, double y) : x(x), y(y) {}

ST_Pos::ST_Pos(std::string text, std::string separator)
{
    set(text, separator);
}

void ST_Pos::set(std::string text, std::string separator)
{
    const std::vector<std::string> pieces = StrC::SplitString(text, separator);
    // Missing pieces reset their field: "5" sets x to 5 and y to 0, whatever y held before.
    x = pieces.empty() ? 0 : cnumeric::toDouble(pieces[0]);
    y = pieces.size() < 2 ? 0 : cnumeric::toDouble(pieces[1]);
}

std::string ST_Pos::toString() const
{
    return fmt(x) + " " + fmt(y);
}

bool ST_Pos::isNull() const
{
    return x == 0 && y == 0;
}

}  // namespace ofd
