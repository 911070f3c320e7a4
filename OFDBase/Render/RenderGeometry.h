#pragma once
// Device rectangles and sizes of page images, in pixels.

namespace ofd {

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
