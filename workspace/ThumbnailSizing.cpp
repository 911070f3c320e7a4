/*
 * Fits a page into an area, then a box, then raises a side below 10 pixels as far as the box
 * allows. Each step derives the other side from the page's aspect again, so the shape holds up to
 * truncation.
 */
#include "ThumbnailSizing.h"

#include <algorithm>
#include <cmath>

namespace {

// Truncates toward zero, kept inside int for any finite or infinite value.
int truncated(double value)
{
    constexpr double kLimit = 1 << 30;
    // Tested first because clamp passes NaN on, and converting that to int is undefined.
    if (std::isnan(value))
        return 0;
    return int(std::clamp(value, -kLimit, kLimit));
}

}  // namespace

QSize calculateThumbnailSize(const QSize &area, const QSize &page, const QSize &maximum)
{
    if (area.width() <= 0 || area.height() <= 0 || page.width() <= 0 || page.height() <= 0)
        return QSize();
    const double aspect = double(page.width()) / double(page.height());
    int width;
    int height;
    // A 600 x 800 page in a 200 x 400 area is bound by width: 200 x 266, which a 99 x 180 box cuts
    // to 99 x 132.
    if (double(area.width()) / double(area.height()) <= aspect) {
        width = area.width();
        height = truncated(area.width() / aspect);
    } else {
        height = area.height();
        width = truncated(area.height() * aspect);
    }
    if (width > maximum.width()) {
        width = maximum.width();
        height = truncated(maximum.width() / aspect);
    }
    if (height > maximum.height()) {
        width = truncated(maximum.height() * aspect);
        height = maximum.height();
    }
    // The minimum may exceed the area but not the box: a 1:2 page in an area 8 wide becomes 10 x
    // 20, while a 1:32 page stays 5 x 180 in a 99 x 180 box.
    if (width < 10) {
        const int tallest = truncated(10 / aspect);
        height = std::min(maximum.height(), tallest);
        width = maximum.height() < tallest ? truncated(maximum.height() * aspect) : 10;
    }
    if (height < 10) {
        const int widest = truncated(10 * aspect);
        width = std::min(maximum.width(), widest);
        height = maximum.width() < widest ? truncated(maximum.width() / aspect) : 10;
    }
    return QSize(width, height);
}
