#pragma once
// The drawing surface of one page render: a page-sized premultiplied ARGB32 image with a painter bound to it
// for the object's whole life, and the few primitives the page renderer needs. Everything is drawn on QImage, so a
// surface works on any thread. Colours are 32-bit ARGB words of which red, green and blue are used; 0 picks
// the default colour of each operation.
//
// The operations are virtual so that tests can record what a renderer asks for.
//
// Given a render's meter, the surface is also the door every drawing call passes, and the one place a call is
// charged: it prices the call by the rasterising it makes Qt do (DeviceClip::rasterTime) and the pixels it
// paints, before Qt runs it, or pays what the coverage raster does as it does it. No call is refused whole: one
// dearer than the work between two looks at the abort, or than what the page has left, is drawn in pieces, each
// priced and charged before it is drawn and the abort and the clock looked at between them: a line in runs of its
// segments or dashes (LineOutline, LineDash), a fill in bands of rows or tiles, a glyph dear to rasterise as a fill
// and a line, a picture through a clip to each band. The pieces paint what the whole call paints, within
// antialiasing along their seams. Only a spent budget leaves the rest of a call undrawn (the meter marks the page incomplete), with
// everything before it drawn.

#include <atomic>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include <QFont>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPainterPath>
#include <QPen>
#include <QPointF>
#include <QPolygon>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include "Render/ClipCoverage.h"
#include "Render/DeviceClip.h"
#include "Render/LineStyle.h"
#include "Render/Matrix33.h"
#include "Render/RenderGeometry.h"
#include "Render/RenderMeter.h"
#include "Render/raster/CoverageRaster.h"

namespace ofd {

class TrueTypeFont;

class QTRender {
public:
    QTRender() = default;
    virtual ~QTRender();
    QTRender(const QTRender &) = delete;
    QTRender &operator=(const QTRender &) = delete;

    // The largest page image: each side, and its bytes.
    static constexpr int kMaxImageSide = 32767;
    static constexpr qint64 kMaxImageBytes = qint64(1) << 30;
    // The page image's pixels: premultiplied, the form Qt's raster painter blends into without converting.
    static constexpr QImage::Format kPageFormat = QImage::Format_ARGB32_Premultiplied;

    // A new transparent page image (kPageFormat) of the size with a painter on it; the flag is not used. A size
    // beyond the largest page image gives a null image.
    virtual void initialize(const QSize &size, bool flag);
    // Paints on the caller's image from now on, over what it holds; false (and nothing to paint on) for an
    // image beyond what the painter handles. The image must outlive this.
    bool paintOn(QImage &target);
    // Prices every later drawing call against the meter (not owned; null: no pricing).
    void setMeter(RenderMeter *meter) { this->meter = meter; }

    // The outline of the text's first glyph in the glyph font, drawn like a glyph outline below.
    virtual void drawText(const std::string &text, const QTransform &matrix, TrueTypeFont *font, unsigned fillColor,
                          unsigned strokeColor, double lineWidth, double miterLimit, int alpha, bool stroke,
                          bool fill);
    // One glyph outline under the matrix: filled when fill is set, then stroked when stroke is set. Alpha 0
    // keeps the colours opaque, any other value becomes their alpha.
    virtual void drawText(const QPainterPath &outline, const QTransform &matrix, unsigned fillColor,
                          unsigned strokeColor, double lineWidth, double miterLimit, int alpha, bool stroke,
                          bool fill);
    // Strokes the outline under the current matrix in the line style (black for colour 0), antialiased.
    virtual void drawPath(const QPainterPath &outline, unsigned color, const LineStyle &style);
    // Fills the outline under the current matrix (black for colour 0), without antialiasing so that
    // adjacent fills meet without seams.
    virtual void fillPath(const QPainterPath &outline, unsigned color, double lineWidth, double miterLimit);
    // Fills the outline under the current matrix with a brush given in the same coordinates (a gradient),
    // antialiased.
    virtual void fillPath(const QPainterPath &outline, const QBrush &brush);

    // Decodes picture bytes in any format the image library reads, else JBIG2; null when nothing can.
    // whiteToTransparent makes pure white pixels of a decoded (non-JBIG2) picture transparent. A placement
    // (the picture's unit square to the device) has a JPEG far larger than it is shown decoded reduced
    // (PictureUtil::jpegDecodeSize), in a fraction of the time of the whole picture; other formats far larger
    // than shown are decoded whole and then reduced (PictureUtil::reducedSize).
    // With `goesOn`, the decoder asks it between the pieces it reads and ends when it says no (PictureUtil::Source;
    // what it gives then is not to be drawn). A `format` the picture's header already told (PictureUtil::Header)
    // spares the image library asking each of its decoders whether it reads the bytes.
    virtual QImage imageFromData(const std::vector<unsigned char> &bytes, bool whiteToTransparent,
                                 const QTransform *placement = nullptr, const std::function<bool()> &goesOn = {},
                                 const QByteArray &format = QByteArray());
    // Draws a picture with its top-left corner at (x, y) under the matrix, at the opacity (0..1).
    virtual void drawImage(int x, int y, const QTransform &matrix, float opacity, const std::vector<char> &bytes);
    virtual void drawImage(int x, int y, const QTransform &matrix, float opacity, const QImage &image);
    // The same, clipped to the rectangle in the matrix's coordinates.
    virtual void drawImage(int x, int y, const QTransform &matrix, const QRect &clip, float opacity,
                           const std::vector<char> &bytes);
    virtual void drawImage(int x, int y, const QTransform &matrix, const QRect &clip, float opacity,
                           const QImage &image);
    // Draws a picture that is to show whole or not at all (a seal's stamp), under the matrix and the clip set: begun
    // only when the budget holds all of it (else the render stops as at a spent budget and nothing is drawn), and
    // then ended only by the caller's abort, still looked at between its pieces. False when it was not drawn whole.
    bool drawImageWhole(const QTransform &matrix, const QImage &image);

    virtual bool saveToFile(const std::string &path);
    // A copy of the image (sharing its pixels until either side changes); the size is not used.
    virtual QImage saveToImage(const OFD_Size &size);

    // Replaces the painter's matrix.
    virtual void setMatrix(const QTransform &matrix);
    virtual void resetTransform();

    // The opacity (0..1) of all later drawing, laid over what each operation's colours or picture give.
    virtual void setOpacity(double opacity);

    // Limits all later drawing to the outline, given in device pixels (replacing any earlier clip), until
    // clearClip. A rectangle along the axes is Qt's clip; any other outline is a clip state of its own
    // (ClipCoverage), its coverage rasterised once, with antialiasing, and every drawing under it (fills, lines,
    // glyphs, pictures) laid through that coverage. The coverage of the last few clips is kept, so that a clip
    // set again (the outer clip after an object with its own) is not rasterised again.
    void setClipPath(const QPainterPath &deviceOutline) { setClipPath(deviceOutline, std::nullopt); }
    // The same, with the antialiasing the drawing under the clip asks for: a clip that is not a rectangle is
    // rasterised with it and gives it to every drawing under it.
    virtual void setClipPath(const QPainterPath &deviceOutline, std::optional<bool> antialiasing);
    virtual void clearClip();
    // How many pieces the calls drawn in pieces were drawn in, all told.
    int piecesDrawn() const { return drawnPieces; }
    // The work (microseconds, as a unit) a piece of a call is held to: the work between two looks at the abort.
    static constexpr double kPieceUnits = double(RenderMeter::kUnitsBetweenLooks);
    // What Qt spends drawing a picture of that size placed by the matrix (its pixel square to the device), over
    // the device area it shows in, at the opacity, in microseconds (the same with or without antialiasing).
    static DeviceClip::Raster pictureTime(const QTransform &placement, const QSize &size, const QRectF &shown,
                                          double opacity);
    // Qt's nanoseconds for each device pixel of a picture only scaled, and of one turned or slanted, and the
    // factor an opacity below 1 adds, drawn into the page's own image format (ofd_painter_prices_bench).
    static constexpr double kNanosPerPixel = 2;
    static constexpr double kNanosPerTurnedPixel = 3;
    // And of a turned one where a device pixel steps less than kFineStep picture pixels along the picture's rows.
    static constexpr double kNanosPerFinelyTurnedPixel = 6;
    static constexpr double kFineStep = 1.0 / 8;
    static constexpr double kTranslucentFactor = 1.15;
    // And for each pixel of the picture read (a picture shown at its size or smaller reads each once), along its
    // rows or, turned, across them.
    static constexpr double kNanosPerPictureRead = 1.5, kNanosPerTurnedRead = 4;

    // How many times a clip that is not a rectangle was rasterised whole, and over one drawing's area only (before
    // the drawings under it had spent what rasterising it whole costs, or for a clip too large to keep whole).
    int clipBuilds() const { return builtClips; }
    int clipPartBuilds() const { return builtClipParts; }
    // The work (microseconds, as the raster counts it) all rasterising of clips took.
    double clipWork() const { return clipRasterWork; }
    // The most clip states whose coverage is kept.
    static constexpr std::size_t kKeptClips = 8;
    // How many times a glyph outline's price was worked out from its elements: once for each outline and size
    // within the page image, and for every glyph the page's edge cuts.
    int glyphPricings() const { return pricedGlyphs; }
    // The most edges a fill or line has held in the raster at once, when painted: a line painted in parts holds
    // no more than a part's, however many edges the whole has.
    std::size_t mostEdgesHeld() const { return mostHeldEdges; }

    // The picture with every pixel whose red, green and blue are all 255 made transparent, as ARGB32.
    static QImage makeWhiteBackgroundTransparent(const QImage &image);

    // Every line, of any width, is drawn from its outline's coverage (CoverageRaster), a hairline (no width, or a
    // cosmetic pen) as a line a device pixel wide: what it costs follows its pixels and its edges' length, and it
    // lays one layer of its colour.
    // The most edges of an opaque line of a solid colour outlined before its coverage is painted: a longer one is
    // painted each time the raster holds that many, so that the raster's memory does not grow with the whole line
    // (no more than the raster keeps between outlines).
    static constexpr std::size_t kMostCoverageEdges = CoverageRaster::kMostKeptEdges;
    // The widest pen a line is drawn with, in its path's units (Qt's pen takes none of 32768 or more).
    static constexpr double kWidestPen = 16384;
    // What flattening a dashed line's curves for its dashes costs for each element of it.
    static constexpr double kMicrosPerFlattenedElement = 0.2;
    // The moves, straight segments and curves among the path's elements [from, to).
    static double segmentsOf(const QPainterPath &path, int from, int to);
    // How far (pixels) a line drawn with the pen (its miter limit bounded) under the matrix shows beyond its
    // path.
    static double lineReach(const QPen &pen, const QTransform &matrix);
    // The miter limit handed to Qt for a line of the width (in the matrix's units): the document's, lowered so
    // that no miter spike passes the page image's diagonal (1 at least). The rasteriser covers a spike whole
    // however little of it shows, and a limit of 1e9 makes every sharp corner such a spike.
    static double boundedMiterLimit(double miterLimit, double width, const QTransform &matrix, const QRectF &device);

private:
    // Makes the new page image transparent a band of rows at a time, looking at the abort before each.
    void clearImage();
    static constexpr qsizetype kClearedBytesPerLook = qsizetype(2) << 20;
    // The painter, begun again on the image when saveToImage ended it; null without an image.
    QPainter *activePainter();
    // Draws the line (solid or dashed) by its outline's coverage; false, and nothing done, for any other pen or a
    // matrix that flattens everything.
    bool drawnByCoverage(const QPainterPath &outline, const QPen &pen, const QTransform &matrix, bool antialiased);
    // Draws it so within the area (device pixels): the outline made a run of segments at a time, then painted a
    // band of rows at a time, each paid before it runs.
    void drawByCoverage(const QPainterPath &outline, const QPen &pen, const QTransform &matrix, QRect area,
                        bool antialiased);
    // Fills the outline (under the painter's matrix, by its own fill rule) from its coverage with the brush, with or
    // without antialiasing, paid by the raster's work as it is done.
    void drawFill(const QPainterPath &outline, const QBrush &brush, bool antialiased);
    // The device pixels drawing may touch: the image's, within the clip's bounds.
    QRect coverageArea() const;
    // Lays the outline the raster holds once over the image with the brush (placed by the matrix) at the opacity,
    // through the clip: a solid colour blended by the raster itself; any other brush, or any clip but a rectangle,
    // band by band, the brush painted only over the columns the band covers and laid with the coverage, the
    // clip's (ClipCoverage) and the opacity in one pass; false once the payer said stop.
    bool layCoverage(CoverageRaster &raster, const QBrush &brush, const QTransform &brushMatrix,
                     const CoverageRaster::Pay &pay);
    // What laying a pixel of a band through its coverage costs beyond the raster's work: the brush painted, kept
    // where the coverages cover, and blended onto the page.
    static constexpr double kMicrosPerLaidPixel = 0.006;
    // Readies the clip's coverage over the area for a drawing (ClipCoverage::begin), counting the builds and
    // keeping the coverages kept within their bound; false once the payer said stop.
    bool beginClip(const QRect &area, const CoverageRaster::Pay &pay);
    // Ends the drawing begun through the clip's coverage, counting the work its rasterising took.
    void endClip();
    double workBeforeClip = 0;
    // The kept coverage of the clip, made (and the least recent dropped) if none is kept.
    ClipCoverage *keptCoverage(const QPainterPath &deviceOutline, bool antialiased);
    // Draws a picture under a clip that is not a rectangle: painted a band of rows at a time and laid through the
    // clip's coverage, each band paid before it is drawn (or, when the whole was charged before, each band only
    // looking for the abort). False when nothing of it was begun.
    bool drawPictureThroughClip(int x, int y, const QTransform &matrix, const QRect *clip, double drawnOpacity,
                                const QImage &picture, const QRectF &shown, bool antialiased, bool chargedWhole);
    // The active painter with antialiasing on or off and the clip set by setClipPath applied.
    QPainter *painterFor(bool antialiased);
    // The antialiasing a drawing that asks for `wanted` gets under the clip in force.
    bool antialiasingFor(bool wanted) const;
    // The microseconds of a call of that rasterising.
    static double priceOf(const DeviceClip::Raster &time, bool antialiased);
    // Charges a call of that rasterising to be drawn whole; false: it is not to be drawn.
    bool chargeWhole(const DeviceClip::Raster &time, bool antialiased);
    // Admits a call of that rasterising, painting pixels that cost coverMicros: 0, not drawn; 1, charged and drawn
    // whole; more (by its rasterising), the pieces it is to be drawn in (charged as they are drawn, each with its
    // share of the pixels).
    int admit(const DeviceClip::Raster &time, bool antialiased, double coverMicros = 0);
    // Draws a call in about `pieces` bands of the rows: each band priced, halved while far dearer than a piece,
    // then charged and drawn, the abort and the clock looked at before each; ends when the meter says stop. A call
    // paid whole before it began (paidWhole) charges nothing more and ends only at the abort.
    void drawInBands(const QRect &rows, int pieces, bool antialiased,
                     const std::function<DeviceClip::Raster(int top, int bottom)> &price,
                     const std::function<void(int top, int bottom)> &draw);
    // Whether a call of that rasterising, painting pixels that cost coverMicros, is within a piece to rasterise but
    // dearer than one with its pixels (a fill or a wide line over a page image at a printer's resolution).
    bool dearOnlyInPixels(const DeviceClip::Raster &time, bool antialiased, double coverMicros) const;
    // The rows of the page image, all its width, that a drawing within the device bounds may touch.
    QRect rowsTouched(const QRectF &deviceBounds) const;
    // Draws one call (draw) dear only in its pixels through bands of the rows, each paying its share of the call's
    // rasterising and pixels (drawThroughBands).
    void paintInBands(const QRect &rows, const DeviceClip::Raster &time, bool antialiased, double coverMicros,
                      const std::function<void()> &draw);
    // Draws one call (draw) in about `pieces` bands of the rows (drawInBands), each through a clip to its rows:
    // together the pixels the call paints whole.
    void drawThroughBands(const QRect &rows, int pieces, bool antialiased,
                          const std::function<DeviceClip::Raster(int top, int bottom)> &price,
                          const std::function<void()> &draw);
    // Charges each piece of a long step of a call (cutting an outline to the page or into tiles) before it runs,
    // looking at the abort and the clock; nothing without a meter.
    DeviceClip::Pay payPieces() const;
    // What Qt spends rasterising the outline filled under the matrix (DeviceClip::rasterTime); nothing without a
    // meter.
    DeviceClip::Raster fillTime(const QPainterPath &outline, const QTransform &matrix) const;
    // What Qt spends rasterising the glyph outline filled under the matrix; nothing without a meter.
    DeviceClip::Raster glyphTime(const QPainterPath &outline, const QTransform &matrix);
    // Fills a glyph outline under the matrix through Qt, priced by its rasterising and its pixels: whole, or in
    // bands of rows; one whose rasterising alone is dearer than a piece (very many edges, or huge and complex), or
    // one under a clip that is not a rectangle, is filled from its coverage (drawFill).
    void drawGlyph(const QPainterPath &outline, const QTransform &matrix, const QBrush &brush, bool antialiased);
    // The device rectangle of the image.
    QRectF deviceRect() const;
    // `whole`: charged all at once before it begins, its pieces then looking at the abort only (drawImageWhole).
    bool drawPicture(int x, int y, const QTransform &matrix, const QRect *clip, float opacity,
                     const QImage &image, bool whole = false);
    // A line's path and pen as handed to Qt's stroker: the parts that show of a line reaching far beyond the page.
    struct Stroke {
        QPainterPath path;
        QPen pen;
    };
    std::vector<Stroke> shownStrokes(const QPainterPath &outline, const QPen &pen) const;
    // The rectangle of the path's control points (QPainterPath::controlPointRect), a long path's walked a piece
    // at a time, each paid (kMicrosPerBoundedElement an element) with a look at the abort; empty once the meter
    // says stop.
    QRectF controlBounds(const QPainterPath &path) const;
    static constexpr double kMicrosPerBoundedElement = 0.04;
    // What painting the pixels of the rectangle costs.
    static DeviceClip::Raster coverOf(const QRectF &shown);
    // A line of this many elements or more is priced with a look at the abort between the passes over it.
    static constexpr int kElementsPerLook = 50'000;
    // The elements of a run of a line outlined at a time.
    static constexpr double kOutlineRunElements = 2'000;
    // The most pieces one call is drawn in (before bands far dearer than a piece are halved).
    static constexpr int kMostPieces = 4096;
    // The device rectangle grown by its own larger side all round: outlines within it are drawn as they are.
    static QRectF farArea(const QRectF &device);

    // Glyph prices by the outline's element count and control box and the matrix's scale and turn; the outlines
    // that share them are kept with their prices.
    using GlyphSize = std::tuple<int, double, double, double, double, double, double, double, double>;
    struct GlyphPrice {
        QPainterPath outline;
        DeviceClip::Raster time;
    };
    static constexpr std::size_t kMostGlyphPrices = 4096, kMostAlikeGlyphs = 8;
    std::map<GlyphSize, std::vector<GlyphPrice>> glyphPrices;
    std::size_t keptGlyphPrices = 0;

    std::shared_ptr<QImage> image;
    std::shared_ptr<QPainter> painter;
    std::optional<QPainterPath> deviceClip;  // the clip set by setClipPath, kept over a pause
    bool clipPending = false;                // deviceClip is not applied to the painter yet
    bool baseAntialiasing = false;           // for drawing that asks for none of its own
    int builtClips = 0, builtClipParts = 0;
    double clipRasterWork = 0;
    int pricedGlyphs = 0;
    std::size_t mostHeldEdges = 0;
    std::optional<bool> clipAntialiasing;    // given with the clip: every drawing under it takes it
    // The coverage of deviceClip when it is not a rectangle (null for none or a rectangle), one of those kept,
    // the most recently set last.
    ClipCoverage *clipCoverage = nullptr;
    std::vector<std::unique_ptr<ClipCoverage>> keptClips;
    RenderMeter *meter = nullptr;
    std::atomic<int> drawnPieces{0};  // read by other threads
    bool paidWhole = false;                  // the call being drawn in bands was charged whole before it began
    QTransform pausedMatrix;                 // the matrix when saveToImage ended the painter
    double opacity = 1;                      // set by setOpacity, kept over a pause
};

}  // namespace ofd
