/*
 * Turns a page's size into a thumbnail plan: page units become screen pixels, the canvas's
 * rotation and the box's orientation are applied, and the result is fitted and scaled to device
 * pixels. Views check arriving pictures with the same thumbnailImageSize, so both sides must keep
 * to one rounding.
 */
#include "ThumbnailRequest.h"

#include <algorithm>
#include <cmath>

#include "Canvas.h"
#include "Engineer.h"
#include "ThumbnailSizing.h"

namespace {

// Rounds half away from zero into the int range, whatever the page claims to measure.
int roundedPixels(double value)
{
    // 2^30 fits in an int; negative values become 0, as do NaN and infinities.
    constexpr double kLimit = 1 << 30;
    return std::isfinite(value) ? int(std::lround(std::clamp(value, 0.0, kLimit))) : 0;
}

}  // namespace

ThumbnailPlan planThumbnail(const Canvas &canvas, int page, const QSize &area, const QSize &uprightBox,
                            double pixelRatio)
{
    ThumbnailPlan plan;
    Engineer *document = canvas.document();
    if (!document || page < 0 || page >= document->pageCount() || area.isEmpty())
        return plan;

    const QSizeF units = Canvas::usablePageSize(document->layoutPageSize(page), document->getDocumentFormat());
    const double resolution = canvas.getScreenResolution();
    QSize pixels(roundedPixels(units.width() * resolution), roundedPixels(units.height() * resolution));
    const int rotation = canvas.convert2Rotation();
    if (rotation % 2 == 1)
        pixels.transpose();  // a page turned a quarter is shown, and so rendered, on its side
    // Chosen after the turn: an 800 x 600 page gets a box of 180 x 99, but 99 x 180 once turned a
    // quarter.
    const QSize box = pixels.width() > pixels.height() ? uprightBox.transposed() : uprightBox;
    plan.size = calculateThumbnailSize(area, pixels, box);
    if (plan.size.isEmpty())
        return plan;

    plan.imageSize = thumbnailImageSize(plan.size, pixelRatio);
    plan.options.renderFlags = 0;
    plan.options.rotation = quint64(rotation);
    return plan;
}

QSize thumbnailImageSize(const QSize &size, double pixelRatio)
{
    // A ratio that is zero, negative or not finite counts as 1.
    const double ratio = pixelRatio > 0 && std::isfinite(pixelRatio) ? pixelRatio : 1.0;
    return QSize(roundedPixels(size.width() * ratio), roundedPixels(size.height() * ratio));
}
