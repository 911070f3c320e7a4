#pragma once
// The page renderer: walks an OFD page's layers, then the page's seals and annotation appearances, and
// hands every outline, glyph and picture to the painter with a matrix from object millimetres to device
// pixels. It resolves what a page spreads over objects, drawing parameters and layers: colours, line widths,
// inherited drawing parameters and clips.
//
// One renderer serves one page render (or one text measurement) on one thread. It owns nothing: the page,
// the painter, fonts and model objects belong to others. Every step is charged to the render's meter; once the
// meter says stop, the rest of the page is left undrawn.

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>
#include <QSize>
#include <QTransform>

#include "RenderControl.h"
#include "RenderOptions.h"
#include "Render/RenderFonts.h"
#include "Render/LineStyle.h"
#include "Render/RenderGeometry.h"
#include "Render/RenderMeter.h"
#include "Render/RenderResources.h"
#include "Render/SealPictureCache.h"
#include "basicStructure/CT_Color.h"
#include "basicStructure/CT_DrawParam.h"
#include "basicStructure/ST_Box.h"

namespace ofd {

enum class PageBlockType : int;
class CT_Clip;
class CT_Composite;
class CT_GraphicUnit;
class CT_Image;
class CT_PageBlock;
class CT_Path;
class CT_Pattern;
class CT_Text;
class OFDFileHandler;
class Page;
class PagePictures;
class QTRender;
class StampAnnot;
class StampAnnotEntity;
struct StampPicture;
class TrueTypeFont;
struct PageContent;

class Render : public std::enable_shared_from_this<Render> {
public:
    // Page blocks nested deeper than this (blocks, layers, composite graphics) are not drawn: a crafted
    // file cannot exhaust the stack, and a composite graphic that contains itself ends.
    static constexpr int kMaxBlockDepth = 64;

    // A renderer charging the meter (not owned), or a meter of its own with the page budget.
    Render(Page *page, const RenderOptions &options, RenderMeter *meter = nullptr);
    ~Render();

    // The whole render of a page into a new transparent premultiplied ARGB32 image of exactly that size,
    // within the page budget.
    static QImage renderPageImage(Page *page, const QSize &size, const RenderOptions &options);
    // The same charged to the meter; null when the meter's control aborted the render.
    static QImage renderPageImage(Page *page, const QSize &size, const RenderOptions &options, RenderMeter &meter);
    // The whole render of a page over the caller's opaque image, as it is, within the page budget (a spent
    // budget marks the control incomplete); false when it cannot be painted on or the control aborted it.
    static bool renderPageOnPaper(Page *page, QImage &paper, const RenderOptions &options, RenderControl &control);

    // Draws with the painter (not owned), which prices each call against this renderer's meter.
    void setProvider(QTRender *painter);
    // Fetches resources from these (not owned) in place of the page's package; for tests.
    void setResources(RenderResources *resources) { this->resources = resources; }
    // Ends the package's font file searches once `stop` says the asker's budget is spent: for a renderer that
    // only finds fonts, for an operation without a meter (a page's text).
    void stopFontSearchesWhen(std::function<bool()> stop);
    void createBitmap(const QSize &size);
    // Draws the page into the device rectangle, turned by the options' quarter turns; always 1.
    int renderPage(int x, int y, int width, int height);
    QImage saveToImage(const QSize &size);
    void save(const std::string &path);

    void OnRender(const OFD_Rect &rect, const QTransform &pageMatrix);
    void RenderContent(const OFD_Rect &rect, CT_PageBlock *block, DrawParamList &params,
                       const QTransform &matrix);
    void RenderTextObject(const OFD_Rect &rect, CT_Text *text, DrawParamList &params, const QTransform &matrix);
    void RenderPathObject(const OFD_Rect &rect, CT_Path *path, DrawParamList &params, const QTransform &matrix);
    void RenderImageObject(const OFD_Rect &rect, CT_Image *image, DrawParamList &params,
                           const QTransform &matrix);
    void RenderCompositeObject(const OFD_Rect &rect, CT_Composite *composite, DrawParamList &params,
                               const QTransform &matrix);

    // Puts the drawing parameters with that ID in front of the list, each completed from its chain of
    // Relative parents.
    void addDrawParams(DrawParamList &params, const ST_TID &id);
    // The object's own colour, else the first one the drawing parameters give, else the fallback; as ARGB
    // (0 for no colour).
    unsigned getStrokeColor(const CT_Color &own, const CT_Color &fallback, const DrawParamList &params);
    unsigned getFillColor(const CT_Color &own, const CT_Color &fallback, const DrawParamList &params);
    unsigned getColor(const CT_Color &color);
    // The colour that paints: the object's own when it names one (values, a palette index or a shading or
    // pattern), else the first drawing parameter's that does; null when none does.
    static const CT_Color *chosenColor(const CT_Color &own, const DrawParamList &params, bool fill);
    // The glyph font of a text object at the text's size in millimetres; null when there is none. The font
    // belongs to the font manager's cache of this thread.
    TrueTypeFont *getFont(CT_Text *text);
    // What the text's face lacks of the style the text asks for, made up when drawing and measuring.
    SyntheticStyle syntheticStyle(CT_Text *text);
    // The object's line width in millimetres: its own, else its drawing parameters', else 0.353.
    double getLineWidth(CT_GraphicUnit *unit, const DrawParamList &params);
    // The matrix of one glyph outline at (x, y) of a text object's coordinates.
    QTransform chatMatrix(CT_Text *text, double x, double y, double size, std::vector<float> extra,
                          const QTransform &base);
    QPainterPath buildPath(std::string_view abbreviatedData);
    QTransform renderBoundaryAndSetClip(const ST_Box &box, const QTransform &matrix) { return matrix; }

private:
    // A text's glyph font and what it lacks of the text's style.
    struct GlyphFace {
        TrueTypeFont *font = nullptr;  // null: none
        SyntheticStyle synthetic;
    };
    // The glyph face of a text's font resource in the text's style, found once per resource, style and
    // render; its size is not set.
    const GlyphFace &glyphFace(CT_Text *text);
    TrueTypeFont *glyphFont(CT_Text *text) { return glyphFace(text).font; }
    // The outline of a glyph of the font at the outline size, made once per render.
    const QPainterPath &glyphOutline(TrueTypeFont *font, quint32 glyph);
    // The page objects' own matrix: CTM, then the move to the Boundary's corner, then the block matrix.
    static QTransform objectMatrix(CT_GraphicUnit *unit, const QTransform &blockMatrix);
    // The clip of an object's Clips in device pixels (areas of a clip joined, clips intersected); none when
    // the object has no clip area.
    std::optional<QPainterPath> clipOf(CT_GraphicUnit *unit, const QTransform &blockMatrix);
    // Two clip outlines in device pixels intersected (else united), charged by their segments; outlines too
    // long for Qt's boolean operations are taken by their bounding boxes (one log line per render).
    QPainterPath clipOperation(const QPainterPath &a, const QPainterPath &b, bool intersect);
    // Whether rasterising the device clip for drawing with that antialiasing costs more than
    // RenderMeter::kMostUnitsPerClip.
    static bool clipTooCostly(const OFD_Rect &rect, const QPainterPath &clip, bool antialiased);
    // Whether drawing the object makes antialiased painter calls: lines, glyphs and shadings do, and so may
    // whatever a composite graphic holds; plain fills and pictures do not. For a block: whether any of its
    // objects does.
    static bool antialiasedCalls(PageBlockType kind, CT_GraphicUnit *unit, const DrawParamList &params);
    static bool antialiasedCalls(const CT_PageBlock &block);
    // Makes the clip (device pixels; none: no clip) the painter's, for drawing with that antialiasing.
    void applyClip(const std::optional<QPainterPath> &clip, bool antialiased);
    void drawObject(const OFD_Rect &rect, int kind, CT_GraphicUnit *unit, DrawParamList &params,
                    const QTransform &matrix);
    using Stamps = std::vector<std::shared_ptr<StampAnnotEntity>>;
    // The seal stamps of this page, read before the page is drawn (RenderStamps.cpp).
    Stamps stampsOfPage();
    // Draws the page's seal stamps in their order, each whole or not at all, as far as the budget goes.
    void renderStamps(const OFD_Rect &rect, const QTransform &pageMatrix, const Stamps &stamps);
    // The seal pictures of one render: decoded (or found kept by the package's renders) once per content, and
    // found again by the picture object the signatures of one signed value share; reduced by picture and size.
    struct SealPictures {
        std::unordered_map<const StampPicture *, QImage, SealPictureCache::ByContent, SealPictureCache::ByContent>
            decoded;
        std::unordered_map<const StampPicture *, const QImage *> byPicture;
        std::map<std::pair<qint64, std::pair<int, int>>, QImage> reduced;
    };
    // The signature's seal picture, decoded (or its seal package rendered) once per render; null when it has
    // none, it cannot be decoded, or the budget ended before it was whole.
    const QImage &sealPicture(SealPictures &pictures, const StampAnnotEntity &entity, const OFD_Rect &rect);
    // Decodes a raster seal picture within the budget; null when it cannot be, or the budget ended first.
    QImage decodedSealPicture(const StampPicture &picture);
    // Draws a signature's seal picture into the stamp's Boundary, cut to its Clip, whole or not at all
    // (RenderStamps.cpp); false when the budget ended first.
    bool RenderStampAnnot(const QImage &sealPicture, const StampAnnot &stamp, const QTransform &pageMatrix,
                          SealPictures &pictures);
    // Fills the outline (in the painter's current object space, objectToDevice) with the colour's shading or
    // pattern (RenderFills.cpp). What cannot be drawn stays unpainted: an opaque stand-in would hide the page.
    void paintCluster(const OFD_Rect &rect, const QPainterPath &outline, const CT_Color &color,
                      const QTransform &objectToDevice, const QTransform &blockMatrix);
    void paintPattern(const OFD_Rect &rect, const QPainterPath &outline, const CT_Pattern &pattern,
                      const QTransform &objectToDevice, const QTransform &blockMatrix);
    // The colour a pattern's cell lays over its room (one step by one step) on average; transparent when it
    // lays none. Drawn once per pattern and render.
    QColor cellAverage(const CT_Pattern &pattern, double stepX, double stepY);
    // The device rectangle of a page image, with room for antialiased edges.
    static QRectF deviceArea(const OFD_Rect &rect);
    // The outline of a path object (its path data given) in its own coordinates; built once per render for
    // paths inside pattern cells, which are drawn over and over.
    QPainterPath outlineOf(const CT_Path &path, const std::vector<char> &data);
    // Logs the message the first time this render meets it.
    void logOnce(const std::string &message);
    void renderAnnotations(const OFD_Rect &rect, const QTransform &pageMatrix);

    // Charges walking an outline before it is handed to the painter, which prices the drawing itself.
    bool chargeOutline(const QPainterPath &outline);
    // The drawing parameters with the ID, each completed from its chain of Relative parents (cut where it
    // comes back or grows too long): completed once per render, each parent's chain walked once.
    const DrawParamList &resolvedDrawParams(const ST_TID &id);
    // Every drawing parameter with the ID, as the package gives them, fetched once per render.
    const DrawParamList &drawParamsWithID(const ST_TID &id);
    // Charges copying that many drawing parameters; the few an object names are part of its cost.
    bool chargeParams(std::size_t count);

    Page *page;
    // The page's content, held for the render's length (the document may let go of the page meanwhile): read
    // when the page is first drawn, or before by renderPageImage and renderPageOnPaper.
    std::shared_ptr<const PageContent> content;
    QTRender *painter = nullptr;
    RenderOptions options;
    std::unique_ptr<RenderResources> packageResources;  // the page's package
    RenderResources *resources;                          // packageResources unless a test lends others
    std::map<std::pair<unsigned long long, TextStyle>, GlyphFace> faces;  // by font resource ID and style
    std::map<std::pair<const void *, quint32>, QPainterPath> outlines;  // by font and glyph index
    std::set<std::string> logged;             // messages logOnce has written
    int depth = 0;                            // page blocks being walked
    std::optional<QPainterPath> activeClip;  // device clip of the objects being drawn
    bool activeClipAntialiased = false;       // what the drawing under activeClip asks for
    double opacity = 1;                       // of the objects being drawn, from their Alpha and their holders'
    RenderControl ownControl;                  // nobody aborts it
    RenderMeter ownMeter{ownControl};
    RenderMeter *meter;                        // ownMeter unless the caller lends one
    std::map<const CT_Pattern *, QColor> averages;          // cellAverage's results
    int cellDepth = 0;                                      // pattern cells being drawn
    std::map<const CT_Path *, QPainterPath> cellOutlines;  // outlines of paths met inside pattern cells
    std::unique_ptr<PagePictures> pagePictures;            // made at the first picture, with the resources then
    std::unordered_map<unsigned long long, DrawParamList> paramsWithID;    // drawParamsWithID's, by ID
    std::unordered_map<unsigned long long, DrawParamList> resolvedParams;  // resolvedDrawParams's, by ID
};

}  // namespace ofd
