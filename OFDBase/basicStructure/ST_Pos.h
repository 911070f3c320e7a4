#pragma once
// A point in millimetres.

#include <string>

#include "basicStructure/ST_Base.h"

namespace ofd {

class ST_Pos : public ST_Base {
public:
    ST_Pos(double x, double y);
    // Reads "x y"; see set.
    ST_Pos(std::string text, std::string separator);
    // x from the first piece, y from the second (0 when missing); a piece that is not a number throws
    // std::invalid_argument (std::out_of_range when too large), leaving the point unfinished.
    void set(std::string text, std::string separator);
    // fmt(x), a blank, fmt(y).
    std::string toString() const;
    bool isNull() const;

    double x = 0;
    double y = 0;
};

}  // namespace ofd
