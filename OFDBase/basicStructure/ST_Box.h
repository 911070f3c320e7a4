#pragma once
// A rectangle in millimetres: x, y, width, height.

#include <string>

#include "basicStructure/ST_Base.h"

namespace ofd {

class ST_Box : public ST_Base {
public:
    ST_Box() = default;
    ST_Box(double x, double y, double width, double height);
    // Reads "x y width height"; see setBox.
    ST_Box(std::string text, std::string separator);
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
};

}  // namespace ofd
