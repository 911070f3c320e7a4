/*
 * Turns a clip's outline into one coverage byte a pixel, taken from the alpha of black bands
 * painted by a raster. For each drawing, begin chooses between a mask of the whole clip, kept for
 * later drawings, and the drawing's own area; row then reads from whichever was chosen, and end
 * closes the drawing. Part drawings keep their edges in a raster the thread shares, so from begin
 * to end they must stay on one thread and not interleave with another clip's begin.
 */
#include "Render/ClipCoverage.h"

#include <algorithm>
#include <cstring>

namespace ofd {

namespace {

// One for each drawing thread, for clips' coverage: its memory kept for the next clip.
CoverageRaster &threadClipRaster()
{
    thread_local CoverageRaster raster;
    return raster;
}

}  // namespace

ClipCoverage::ClipCoverage(const QPainterPath &deviceOutline, bool antialiased, const QRect &image)
    : outline(deviceOutline), antialiased(antialiased),
      clipArea(image & deviceOutline.boundingRect().toAlignedRect()),
      edgeWork(double(deviceOutline.elementCount()) * CoverageRaster::kMicrosPerAddedEdge)
{
}

bool ClipCoverage::isOf(const QPainterPath &deviceOutline, bool antialiased) const
{
    return antialiased == this->antialiased && deviceOutline == outline;
}

double ClipCoverage::workOver(double pixels) const
{
    return edgeWork + pixels * CoverageRaster::kMicrosPerPixel;
}

void ClipCoverage::dropWhole()
{
    // Swapping with an empty vector gives the memory back, where clear would keep the capacity.
    std::vector<uchar>().swap(mask);
}

bool ClipCoverage::rasterise(const QRect &rect, const CoverageRaster::Pay &pay)
{
    CoverageRaster &raster = threadClipRaster();
    raster.reset(rect);
    // The payer is copied into the callback because row still paints bands, and so pays, after
    // begin has returned. Work is counted before the payer answers, so a refused piece is in
    // rasterWork too.
    raster.setPay([this, pay](double micros) {
        rasterWork += micros;
        return pay(micros);
    });
    raster.setRule(outline.fillRule(), antialiased);
    raster.addPath(outline, QTransform());
    return !raster.stopped();
}

void ClipCoverage::copyAlpha(const QImage &painted, int rows, uchar *bytes, qsizetype stride)
{
    const int width = painted.width();
    for (int r = 0; r < rows; ++r) {
        const auto *pixels = reinterpret_cast<const quint32 *>(painted.constScanLine(r));
        uchar *out = bytes + r * stride;
        for (int x = 0; x < width; ++x)
            out[x] = uchar(pixels[x] >> 24);
    }
}

bool ClipCoverage::begin(const QRect &area, const CoverageRaster::Pay &pay)
{
    drawing = area & clipArea;
    paintedBand = -1;
    stopped = false;
    const double wholePixels = double(clipArea.width()) * clipArea.height();
    // Built whole once the drawings under the clip have spent on it (as the raster counted their work) what that
    // costs, or when this drawing alone would; kept only within its bound.
    const bool fits = wholePixels <= double(kMostMaskBytes);
    // The edge price stands on both sides and cancels: for a 1000 by 1000 clip and a 100 by 100
    // drawing, the whole is built once rasterWork reaches the price of 990,000 pixels. A mask
    // already built is always used.
    whole = fits && (!mask.empty() ||
                     rasterWork + workOver(double(drawing.width()) * drawing.height()) >= workOver(wholePixels));
    if (drawing.isEmpty())
        return true;
    const int width = whole ? clipArea.width() : drawing.width();
    // The height is the same for every band image, so the width alone decides whether the old one
    // serves.
    if (bandImage.width() != width)
        bandImage = QImage(width, CoverageRaster::kBandRows, QImage::Format_ARGB32_Premultiplied);
    if (bandImage.isNull())
        return false;
    if (!whole) {
        ++builtParts;
        bandBytes.resize(std::size_t(width) * CoverageRaster::kBandRows);
        stopped = !rasterise(drawing, pay);
        return !stopped;
    }
    if (!mask.empty())
        return true;
    // Built whole, a band at a time, paid as it goes; an outline cut short by the payer leaves nothing built.
    mask.assign(std::size_t(clipArea.width()) * std::size_t(clipArea.height()), 0);
    CoverageRaster &raster = threadClipRaster();
    bool built = rasterise(clipArea, pay);
    for (int band = 0; built && band < raster.bands(); ++band) {
        const int top = band * CoverageRaster::kBandRows;
        // Each band starts transparent, so that black painted at full alpha leaves the coverage
        // itself in the alpha byte.
        bandImage.fill(Qt::transparent);
        built = raster.paintBand(band, bandImage, qRgba(0, 0, 0, 255), QPoint(clipArea.left(), clipArea.top() + top));
        if (built)
            copyAlpha(bandImage, std::min(CoverageRaster::kBandRows, clipArea.height() - top),
                      mask.data() + std::size_t(top) * std::size_t(clipArea.width()), clipArea.width());
    }
    // The mask now holds everything, so the thread's raster is emptied for the next clip.
    raster.reset(QRect());
    raster.trim();
    if (!built) {
        dropWhole();
        stopped = true;
        return false;
    }
    ++builtWhole;
    return true;
}

const uchar *ClipCoverage::row(int y)
{
    if (stopped || y < drawing.top() || y > drawing.bottom())
        return nullptr;
    if (whole) {
        // Mask rows lie clipArea's width apart, not the drawing's: with a clip 50 wide starting at
        // x 10 and a drawing starting at x 15, the third row below the clip's top begins at 3 * 50
        // + 5 = 155.
        return mask.data() + std::size_t(y - clipArea.top()) * std::size_t(clipArea.width()) +
               std::size_t(drawing.left() - clipArea.left());
    }
    const int band = (y - drawing.top()) / CoverageRaster::kBandRows;
    // A band is painted once and serves all its rows; the next band overwrites bandBytes, so a
    // returned pointer holds only until then.
    if (band != paintedBand) {
        const int top = band * CoverageRaster::kBandRows;
        bandImage.fill(Qt::transparent);
        if (!threadClipRaster().paintBand(band, bandImage, qRgba(0, 0, 0, 255),
                                          QPoint(drawing.left(), drawing.top() + top))) {
            stopped = true;
            return nullptr;
        }
        copyAlpha(bandImage, std::min(CoverageRaster::kBandRows, drawing.height() - top), bandBytes.data(),
                  drawing.width());
        paintedBand = band;
    }
    return bandBytes.data() + std::size_t(y - drawing.top() - paintedBand * CoverageRaster::kBandRows) *
                                  std::size_t(drawing.width());
}

void ClipCoverage::end()
{
    // A whole build already emptied the raster in begin.
    if (!whole && !drawing.isEmpty()) {
        CoverageRaster &raster = threadClipRaster();
        raster.reset(QRect());
        raster.trim();
    }
    // A null rect has its bottom above its top, so row returns null until the next begin.
    drawing = QRect();
}

}  // namespace ofd
