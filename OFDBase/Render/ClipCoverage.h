#pragma once
// The coverage of one clip that is not a rectangle, for one clip state: rasterised by a CoverageRaster of its own
// and read by every drawing under the clip (fills, lines, glyphs, pictures), so that the clip has one edge wherever
// it cuts and is paid for once, not again for every object under it.
//
// The clip is kept whole as a byte a pixel over its device area (its bounding box within the page image) once the
// drawings under it have spent on it what building it whole costs: before then each drawing rasterises the clip
// over its own area only, a band of rows at a time (a small glyph under a page-sized clip costs the clip's edges and
// the glyph's pixels, not the page's), so that a clip state never costs more than twice the cheaper of the two
// ways. A clip whose whole coverage would pass kMostMaskBytes (a page-sized clip at 1,200 dpi) is always rasterised
// over each drawing's area, a band at a time. Either way the work is paid as it is done, with a look at the abort.

#include <cstddef>
#include <vector>

#include <QImage>
#include <QPainterPath>
#include <QRect>

#include "Render/raster/CoverageRaster.h"

namespace ofd {

class ClipCoverage {
public:
    // The clip's outline in device pixels, rasterised with or without antialiasing, within the page image's rect.
    ClipCoverage(const QPainterPath &deviceOutline, bool antialiased, const QRect &image);
    ClipCoverage(const ClipCoverage &) = delete;
    ClipCoverage &operator=(const ClipCoverage &) = delete;

    // Whether this is the coverage of that clip.
    bool isOf(const QPainterPath &deviceOutline, bool antialiased) const;
    // The device pixels the clip may cover: no drawing under it reaches beyond.
    const QRect &area() const { return clipArea; }

    // Readies the coverage of a drawing's area (within area()) to be read row by row from its top down; false once
    // the payer said stop (nothing is then to be drawn).
    bool begin(const QRect &drawing, const CoverageRaster::Pay &pay);
    // The coverage (0..255) of the drawing's row (device y) from the drawing's left, rows asked for from the top
    // down; null once the payer said stop.
    const uchar *row(int y);
    // Ends the drawing begun.
    void end();

    // How many times the clip was rasterised whole, and over a drawing's area, and the work all that took
    // (microseconds, as the raster counts its work).
    int wholeBuilds() const { return builtWhole; }
    int partBuilds() const { return builtParts; }
    double work() const { return rasterWork; }
    // The bytes the whole coverage holds (0 until built).
    std::size_t bytes() const { return mask.size(); }
    // Lets go of the whole coverage (it is built again when needed).
    void dropWhole();

    static constexpr std::size_t kMostMaskBytes = std::size_t(64) << 20;

private:
    // Rasterises the clip over the rect into the thread's clip raster, its work counted and handed to the payer;
    // false once the payer said stop.
    bool rasterise(const QRect &rect, const CoverageRaster::Pay &pay);
    // Copies the alpha of the band painted in `painted` into the bytes (stride a row).
    static void copyAlpha(const QImage &painted, int rows, uchar *bytes, qsizetype stride);
    // The work (microseconds, as the raster prices it) of rasterising the clip over that many pixels.
    double workOver(double pixels) const;

    QPainterPath outline;
    bool antialiased;
    QRect clipArea;
    double edgeWork;                 // what adding the clip's edges costs, however small the area
    std::vector<uchar> mask;         // the whole coverage, clipArea's rows one after another; empty until built
    int builtWhole = 0, builtParts = 0;
    double rasterWork = 0;

    // The drawing being read.
    QRect drawing;
    bool whole = false;              // read from the mask; else band by band from the raster
    int paintedBand = -1;            // the band of the drawing's rows held in bandBytes
    QImage bandImage;                // a band painted by the raster
    std::vector<uchar> bandBytes;    // its coverage, a byte a pixel
    bool stopped = false;
};

}  // namespace ofd
