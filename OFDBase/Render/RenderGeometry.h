#pragma once
// Device rectangles and sizes of page images, in pixels, and the one way a coordinate becomes an int.

#include <climits>
#include <cmath>

namespace ofd {

// A coordinate or size read from a package as an int, cut toward zero: NaN as 0, anything beyond int's
// range at the nearest end. Numbers in a package can be anything (1e300, "nan"); a plain conversion of such
// a value is undefined.
inline int clampToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(INT_MAX))
        return INT_MAX;
    if (value <= double(INT_MIN))
        return INT_MIN;
    return static_cast<int>(value);
}

// Where a page is displayed: x, y, width, height in device pixels.
struct OFD_Rect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

struct OFD_Size {
    int width = 0;
    int height = 0;
};

}  // namespace ofd
