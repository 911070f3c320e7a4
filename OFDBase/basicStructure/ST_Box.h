#pragma once
// A rectangle in millimetres: x, y, width, height.

#include <string>
#include <string_view>

#include "basicStructure/ST_Base.h"

namespace ofd {

class ST_Box : public ST_Base {
public:
    ST_Box() = default;
    ST_Box(double x, double y, double width, double height);
    // Reads "x y width height"; see setBox.
    ST_Box(std::string text, std::string separator);
    ST_Box(const char *text, const char *separator);
    void setBox(double x, double y, double width, double height);
    // Exactly four non-blank pieces are read in order; a piece that is not a number becomes 0 and stops the
    // reading (later fields keep their values). Any other number of pieces leaves the box unchanged.
    void setBox(std::string text, std::string separator);
    // True when all four numbers are 0.
    bool isZero() const;

    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

private:
    void read(std::string_view text, std::string_view separator);
    // Splits at blanks and reads four plain decimals straight from the text (nearly every box), or leaves
    // the box unchanged when there are not four pieces. False when the pieces need the general reading.
    bool readBlankSeparated(std::string_view text);
};

}  // namespace ofd
