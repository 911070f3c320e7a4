#include "Render/Render.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>

#include "Annotation/Annot.h"
#include "Annotation/PageAnnot.h"
#include "Document/Document.h"
#include "Document/Page.h"
#include "Engine/OFDFileHandler.h"
#include "NanoLog.h"
#include "StrC.h"
#include "Render/ColorConverter.h"
#include "Render/DeviceClip.h"
#include "Render/InlineFills.h"
#include "Render/OutlineBuilder.h"
#include "Render/PagePictures.h"
#include "Render/PictureUtil.h"
#include "Render/QTRender.h"
#include "basicStructure/CT_ColorSpace.h"
#include "basicStructure/CT_Composite.h"
#include "basicStructure/CT_Image.h"
#include "basicStructure/CT_PageBlock.h"
#include "basicStructure/CT_Path.h"
#include "basicStructure/CT_Text.h"
#include "basicStructure/CT_VectorG.h"

namespace ofd {

namespace {

// Relative chains longer than this are cut: a parameter names its parent, and a crafted file may loop.
const int kMaxRelativeChain = 32;
// Drawing parameters copied for one unit of work (a few tenths of a microsecond each).
const std::size_t kParamsPerUnit = 8;

const RenderMeter::Units kSegmentsPerUnit = RenderMeter::kSegmentsPerUnit;

// Qt's boolean operations on outlines grow faster than the product of their segments (every pair may cross):
// two crossing zig-zags of 40 segments take milliseconds, of 100 a tenth of a second, of 200 seconds. One
// operand a rectangle costs next to nothing. Past this product the operation is not done and its result is
// taken from the bounding boxes; below it, each unit of the product is charged this many units.
const double kMaxBooleanProduct = 1600;
const double kUnitsPerBooleanProduct = 4;
// Path data is read at about four operations a microsecond (a few tens of bytes each).
const std::size_t kOperationsPerUnit = 4;
// Reports of read path operations (OutlineBuilder::kOperationsPerReport each) between two looks at the abort.
const int kReportsBetweenLooks = 8;

// The bounding box of the outline as an outline.
QPainterPath boxOf(const QRectF &box)
{
    QPainterPath path;
    path.addRect(box);
    return path;
}

// A CTM of six numbers as a matrix; anything else is no transformation.
QTransform ctmMatrix(const ST_Array &ctm)
{
    const std::vector<double> v = ctm.getDoubles();
    return v.size() == 6 ? QTransform(v[0], v[1], v[2], v[3], v[4], v[5]) : QTransform();
}

Qt::FillRule fillRuleOf(const CT_Path &path)
{
    return path.getRule() == Rule::EvenOdd ? Qt::OddEvenFill : Qt::WindingFill;
}

// Counts the page blocks being walked for as long as it lives.
class DepthGuard {
public:
    explicit DepthGuard(int &depth) : depth(++depth) {}
    ~DepthGuard() { --depth; }

private:
    int &depth;
};

// What a line is painted in when neither it nor its drawing parameters give a colour: black, converted once
// rather than for every such line.
unsigned defaultStrokeColor()
{
    static const unsigned black = ColorConverter::toArgb(CT_Color::rgb(0, 0, 0), nullptr);
    return black;
}

// Up to how many drawing calls a page is drawn on the caller's own thread. Qt's raster painter shares each large
// fill out among the pool's threads, which pays for a few large ones (a scanned page is one picture) and costs
// far more than it gains over many small ones (see InlineFills).
constexpr int kFewDrawings = 64;

// The drawing calls of a block's objects, counted until `limit` is passed: a glyph is one, a composite object
// (a drawing of any size) counts as the limit.
int drawingsIn(const CT_PageBlock &block, int limit)
{
    int drawings = 0;
    for (const CT_PageBlock::Entry &entry : block.getPageBlocks()) {
        if (drawings > limit)
            break;
        switch (entry.first) {
        case PageBlockType::Text:
            drawings += 1;
            for (const TextCode &code : static_cast<const CT_Text &>(*entry.second).getTextCodes())
                drawings += int(std::min<size_t>(code.getContent().size(), size_t(limit) + 1));
            break;
        case PageBlockType::PageBlock:
        case PageBlockType::Layer:
            drawings += drawingsIn(static_cast<const CT_PageBlock &>(*entry.second), limit - drawings);
            break;
        case PageBlockType::Composite:
            drawings += limit + 1;
            break;
        default:
            drawings += 1;
            break;
        }
    }
    return drawings;
}

bool drawsFew(const PageContent *content)
{
    int drawings = 0;
    if (content) {
        for (const std::shared_ptr<Layer> &layer : content->content.getLayers()) {
            if (layer)
                drawings += drawingsIn(*layer, kFewDrawings - drawings);
            if (drawings > kFewDrawings)
                return false;
        }
    }
    return true;
}

// Reads what drawing the page needs on the asking thread, not the one that may draw: its annotation files and
// its content, held for the render's length. False when the control was aborted first. Null content for no page.
bool readForDrawing(Page *page, RenderControl &control, std::shared_ptr<const PageContent> &content)
{
    if (page == nullptr)
        return true;
    page->annotations(&control);
    content = page->heldContent(&control);
    return content != nullptr;
}

// Runs a page's render where its fills cost least: on the caller's thread for a page of few drawings, on the
// caller's pool thread (InlineFills) for any other.
void runRender(const PageContent *content, const std::function<void()> &work)
{
    if (drawsFew(content))
        work();
    else
        InlineFills::run(work);
}

}  // namespace

Render::Render(Page *page, const RenderOptions &options, RenderMeter *meter)
    : page(page),
      options(options),
      packageResources(RenderResources::ofHandler(page ? page->getFileHandler() : nullptr,
                                                  meter ? &meter->control() : nullptr)),
      resources(packageResources.get()),
      meter(meter ? meter : &ownMeter)
{
}

Render::~Render() = default;

void Render::stopFontSearchesWhen(std::function<bool()> stop)
{
    const bool own = resources == packageResources.get();
    packageResources = RenderResources::ofHandler(page ? page->getFileHandler() : nullptr,
                                                  meter != &ownMeter ? &meter->control() : nullptr, std::move(stop));
    if (own)
        resources = packageResources.get();
}

void Render::setProvider(QTRender *painter)
{
    this->painter = painter;
    if (painter)
        painter->setMeter(meter);
}

QImage Render::renderPageImage(Page *page, const QSize &size, const RenderOptions &options)
{
    RenderControl control;
    const double pixels = double(size.width()) * size.height();
    RenderMeter meter(control, RenderMeter::budgetFor(pixels), pixels);
    return renderPageImage(page, size, options, meter);
}

QImage Render::renderPageImage(Page *page, const QSize &size, const RenderOptions &options, RenderMeter &meter)
{
    std::shared_ptr<const PageContent> content;
    if (!readForDrawing(page, meter.control(), content))
        return QImage();
    QImage result;
    runRender(content.get(), [&] {
        QTRender painter;
        auto renderer = std::make_shared<Render>(page, options, &meter);
        renderer->content = content;
        renderer->setProvider(&painter);
        renderer->createBitmap(size);
        renderer->renderPage(0, 0, size.width(), size.height());
        if (!meter.aborted())
            result = renderer->saveToImage(size);
    });
    return result;
}

bool Render::renderPageOnPaper(Page *page, QImage &paper, const RenderOptions &options, RenderControl &control)
{
    std::shared_ptr<const PageContent> content;
    if (!readForDrawing(page, control, content))
        return false;
    bool painted = false;
    runRender(content.get(), [&] {
        QTRender painter;
        if (!painter.paintOn(paper))
            return;
        const double pixels = double(paper.width()) * paper.height();
        RenderMeter meter(control, RenderMeter::budgetFor(pixels), pixels);
        auto renderer = std::make_shared<Render>(page, options, &meter);
        renderer->content = content;
        renderer->setProvider(&painter);
        renderer->renderPage(0, 0, paper.width(), paper.height());
        painted = !meter.aborted();
    });
    return painted;
}

void Render::createBitmap(const QSize &size)
{
    if (painter)
        painter->initialize(size, options.bitmapFlag);
}

int Render::renderPage(int x, int y, int width, int height)
{
    const OFD_Rect rect{x, y, width, height};
    if (page)
        OnRender(rect, page->getDisplayMatrix(rect, int(options.rotation)));
    return 1;
}

QImage Render::saveToImage(const QSize &size)
{
    return painter ? painter->saveToImage(OFD_Size{size.width(), size.height()}) : QImage();
}

void Render::save(const std::string &path)
{
    if (painter)
        painter->saveToFile(path);
}

void Render::OnRender(const OFD_Rect &rect, const QTransform &pageMatrix)
{
    if (!page || !painter)
        return;
    if (!content)
        content = page->heldContent(&meter->control());
    if (!content)
        return;
    // The stamps are read first, each on its own signature's bounds: neither their reading nor its processor time
    // is the page's (the page's clock starts at its first look, as it draws).
    const Stamps stamps = stampsOfPage();
    for (const std::shared_ptr<Layer> &layer : content->content.getLayers()) {
        if (meter->stopped())
            return;
        DrawParamList params;
        RenderContent(rect, layer.get(), params, pageMatrix);
    }
    renderStamps(rect, pageMatrix, stamps);
    renderAnnotations(rect, pageMatrix);
}

void Render::renderAnnotations(const OFD_Rect &rect, const QTransform &pageMatrix)
{
    const std::shared_ptr<PageAnnot> annotations = page->annotations(&meter->control());
    if (!annotations)
        return;
    for (const std::shared_ptr<Annot> &annot : annotations->getAnnots()) {
        if (meter->stopped())
            return;
        const std::shared_ptr<Appearance> appearance = annot ? annot->getAppearance() : nullptr;
        if (!appearance)
            continue;
        QTransform m;
        const ST_Box boundary = appearance->getBoundary();
        if (!boundary.isZero())
            m *= QTransform::fromTranslate(boundary.x, boundary.y);
        DrawParamList params;
        RenderContent(rect, appearance.get(), params, m * pageMatrix);
    }
}

void Render::RenderContent(const OFD_Rect &rect, CT_PageBlock *block, DrawParamList &params,
                           const QTransform &matrix)
{
    if (!block)
        return;
    if (depth >= kMaxBlockDepth) {
        LOG_WARN << "page blocks nested deeper than " << kMaxBlockDepth << " levels are not drawn";
        return;
    }
    DepthGuard guard(depth);
    try {
        DrawParamList inherited = params;
        if (auto *layer = dynamic_cast<CT_Layer *>(block))
            addDrawParams(inherited, layer->getDrawParam());
        for (const CT_PageBlock::Entry &entry : block->getPageBlocks()) {
            if (!meter->charge(RenderMeter::kObjectCost) || !chargeParams(inherited.size()))
                break;
            DrawParamList copy = inherited;
            switch (entry.first) {
            case PageBlockType::PageBlock:
            case PageBlockType::Layer:
                // A nested layer adds its own drawing parameter when its walk starts.
                RenderContent(rect, dynamic_cast<CT_PageBlock *>(entry.second.get()), copy, matrix);
                break;
            case PageBlockType::Text:
            case PageBlockType::Path:
            case PageBlockType::Image:
            case PageBlockType::Composite:
                if (auto *unit = dynamic_cast<CT_GraphicUnit *>(entry.second.get())) {
                    addDrawParams(copy, unit->getDrawParam());
                    drawObject(rect, int(entry.first), unit, copy, matrix);
                }
                break;
            default:
                break;
            }
        }
    } catch (const std::exception &error) {
        LOG_INFO << "RenderContent exception ,err=" << error.what();
    }
}

void Render::drawObject(const OFD_Rect &rect, int kind, CT_GraphicUnit *unit, DrawParamList &params,
                        const QTransform &matrix)
{
    // Alpha 0 hides the object; any other value lays it over what lies beneath at alpha / 255, within the
    // opacity of what holds it (a composite graphic's content, a pattern's cell).
    const int alpha = unit->getAlpha();
    if (!unit->getVisible() || alpha <= 0)
        return;
    const std::optional<QPainterPath> ownClip = clipOf(unit, matrix);
    const std::optional<QPainterPath> outerClip = activeClip;
    if (meter->stopped())
        return;
    const bool outerAntialiased = activeClipAntialiased;
    if (ownClip) {
        // The clip is built once, for the antialiasing the object's drawing asks for (its painter prices the
        // build); one that would cost more than a painter call may is its bounding box.
        const bool antialiased = antialiasedCalls(PageBlockType(kind), unit, params);
        activeClip = outerClip ? clipOperation(*outerClip, *ownClip, true) : *ownClip;
        if (clipTooCostly(rect, *activeClip, antialiased)) {
            logOnce("clips too costly for the painter to rasterise are taken by their bounding boxes");
            activeClip = boxOf(activeClip->boundingRect());
        }
        if (activeClip->isEmpty() || !meter->charge(activeClip->elementCount() / kSegmentsPerUnit)) {
            activeClip = outerClip;
            return;
        }
        applyClip(activeClip, antialiased);
    }
    const double outerOpacity = opacity;
    if (alpha < 255) {
        opacity = outerOpacity * alpha / 255.0;
        painter->setOpacity(opacity);
    }
    // Puts the outer clip and opacity back however the object's drawing ends.
    struct StateRestore {
        Render &render;
        const std::optional<QPainterPath> &outer;
        bool outerAntialiased;
        bool clipChanged;
        double outerOpacity;
        ~StateRestore()
        {
            if (render.opacity != outerOpacity) {
                render.opacity = outerOpacity;
                render.painter->setOpacity(outerOpacity);
            }
            if (clipChanged)
                render.applyClip(outer, outerAntialiased);
        }
    } restore{*this, outerClip, outerAntialiased, bool(ownClip), outerOpacity};

    switch (PageBlockType(kind)) {
    case PageBlockType::Text:
        RenderTextObject(rect, static_cast<CT_Text *>(unit), params, matrix);
        break;
    case PageBlockType::Path:
        RenderPathObject(rect, static_cast<CT_Path *>(unit), params, matrix);
        break;
    case PageBlockType::Image:
        RenderImageObject(rect, static_cast<CT_Image *>(unit), params, matrix);
        break;
    case PageBlockType::Composite:
        RenderCompositeObject(rect, static_cast<CT_Composite *>(unit), params, matrix);
        break;
    default:
        break;
    }
}

QTransform Render::objectMatrix(CT_GraphicUnit *unit, const QTransform &blockMatrix)
{
    QTransform m = ctmMatrix(unit->getCTM());
    const ST_Box boundary = unit->getBoundary();
    if (!boundary.isZero())
        m *= QTransform::fromTranslate(boundary.x, boundary.y);
    return m * blockMatrix;
}

std::optional<QPainterPath> Render::clipOf(CT_GraphicUnit *unit, const QTransform &blockMatrix)
{
    const std::vector<CT_Clip> clips = unit->getClips();
    if (clips.empty())
        return std::nullopt;
    // A clip path's point goes through the path's CTM, to its own Boundary's origin, through the area's CTM,
    // then (when the area asks for it) the object's CTM, to the object's Boundary origin and the block.
    const ST_Box boundary = unit->getBoundary();
    const QTransform toDevice = QTransform::fromTranslate(boundary.x, boundary.y) * blockMatrix;
    const QTransform objectCtm = ctmMatrix(unit->getCTM());
    std::optional<QPainterPath> result;
    for (const CT_Clip &clip : clips) {
        std::optional<QPainterPath> joined;
        for (const Area &area : clip.getAreas()) {
            if (!area.path)
                continue;
            QPainterPath outline = outlineOf(*area.path, area.path->getAbbreviatedData());
            outline.setFillRule(fillRuleOf(*area.path));
            const ST_Box pathBoundary = area.path->getBoundary();
            const QTransform m = ctmMatrix(area.path->getCTM()) *
                                 QTransform::fromTranslate(pathBoundary.x, pathBoundary.y) *
                                 ctmMatrix(area.ctm) * (area.transFlag ? objectCtm : QTransform()) * toDevice;
            const QPainterPath device = m.map(outline);
            if (!meter->charge(device.elementCount() / kSegmentsPerUnit))
                return std::nullopt;
            joined = joined ? clipOperation(*joined, device, false) : device;
        }
        if (joined)
            result = result ? clipOperation(*result, *joined, true) : *joined;
        if (meter->stopped())
            return std::nullopt;
    }
    return result;
}

bool Render::antialiasedCalls(PageBlockType kind, CT_GraphicUnit *unit, const DrawParamList &params)
{
    switch (kind) {
    case PageBlockType::Path: {
        auto *path = static_cast<CT_Path *>(unit);
        if (path->getStroke())
            return true;
        const CT_Color *fill = path->getFill() ? chosenColor(path->getFillColor(), params, true) : nullptr;
        return fill && fill->getColor();
    }
    case PageBlockType::Image:
        return false;
    default:
        return true;
    }
}

bool Render::antialiasedCalls(const CT_PageBlock &block)
{
    for (const CT_PageBlock::Entry &entry : block.getPageBlocks()) {
        auto *unit = dynamic_cast<CT_GraphicUnit *>(entry.second.get());
        if (!unit || antialiasedCalls(entry.first, unit, DrawParamList()))
            return true;
    }
    return false;
}

bool Render::clipTooCostly(const OFD_Rect &rect, const QPainterPath &clip, bool antialiased)
{
    if (DeviceClip::isRectangle(clip))
        return false;
    const DeviceClip::Raster time = DeviceClip::rasterTime(clip, QTransform(), deviceArea(rect));
    return !((antialiased ? time.antialiased : time.aliased) <= double(RenderMeter::kMostUnitsPerClip));
}

void Render::applyClip(const std::optional<QPainterPath> &clip, bool antialiased)
{
    activeClip = clip;
    activeClipAntialiased = antialiased;
    if (clip)
        painter->setClipPath(*clip, antialiased);
    else
        painter->clearClip();
}

QPainterPath Render::clipOperation(const QPainterPath &a, const QPainterPath &b, bool intersect)
{
    const double na = a.elementCount(), nb = b.elementCount();
    const bool rectangle = DeviceClip::isRectangle(a) || DeviceClip::isRectangle(b);
    const double product = rectangle ? 0 : std::min(na * nb, kMaxBooleanProduct);
    if (!meter->charge(RenderMeter::Units((na + nb) / kSegmentsPerUnit + product * kUnitsPerBooleanProduct)))
        return a;
    if (rectangle || na * nb <= kMaxBooleanProduct)
        return intersect ? a.intersected(b) : a.united(b);
    logOnce("clip areas too long to join or cut exactly are taken by their bounding boxes");
    if (!intersect)
        return boxOf(a.boundingRect().united(b.boundingRect()));
    // The shorter outline cut to the longer one's bounding box.
    return na <= nb ? a.intersected(boxOf(b.boundingRect())) : b.intersected(boxOf(a.boundingRect()));
}

void Render::addDrawParams(DrawParamList &params, const ST_TID &id)
{
    if (id.value == 0)
        return;
    const DrawParamList &found = resolvedDrawParams(id);
    if (!found.empty() && chargeParams(found.size() + params.size()))
        params.insert(params.begin(), found.begin(), found.end());
}

bool Render::chargeParams(std::size_t count)
{
    const auto units = static_cast<RenderMeter::Units>(count / kParamsPerUnit);
    return units == 0 || meter->charge(units);
}

const DrawParamList &Render::drawParamsWithID(const ST_TID &id)
{
    const auto known = paramsWithID.find(id.value);
    if (known != paramsWithID.end())
        return known->second;
    DrawParamList &found = paramsWithID[id.value];
    resources->drawParams(id, found);
    chargeParams(found.size());
    return found;
}

const DrawParamList &Render::resolvedDrawParams(const ST_TID &id)
{
    const auto known = resolvedParams.find(id.value);
    if (known != resolvedParams.end())
        return known->second;
    DrawParamList found = drawParamsWithID(id);
    chargeParams(found.size());
    // A parameter takes what it leaves unset from the first parent in its chain that sets it, which is what
    // the chain's parents merged in order give: parameters sharing one parent share one walk of its chain.
    std::unordered_map<unsigned long long, std::optional<CT_DrawParam>> chains;
    for (CT_DrawParam &param : found) {
        const ST_TID first = param.getRelative();
        if (first.value == 0)
            continue;
        auto chain = chains.find(first.value);
        if (chain == chains.end()) {
            // The first parent, completed from the parents after it.
            std::optional<CT_DrawParam> merged;
            std::vector<unsigned long long> seen{id.value};
            ST_TID parent = first;
            while (parent.value != 0 && seen.size() < std::size_t(kMaxRelativeChain) &&
                   std::find(seen.begin(), seen.end(), parent.value) == seen.end()) {
                const DrawParamList &parents = drawParamsWithID(parent);
                if (parents.empty())
                    break;
                if (merged)
                    merged->completeFrom(parents.front());
                else
                    merged = parents.front();
                seen.push_back(parent.value);
                parent = parents.front().getRelative();
            }
            chargeParams(seen.size());
            chain = chains.emplace(first.value, std::move(merged)).first;
        }
        if (chain->second)
            param.completeFrom(*chain->second);
    }
    return resolvedParams[id.value] = std::move(found);
}

const CT_Color *Render::chosenColor(const CT_Color &own, const DrawParamList &params, bool fill)
{
    if (own.isGiven() || own.getColor())
        return &own;
    for (const CT_DrawParam &param : params) {
        const CT_Color &candidate = fill ? param.fillColorRef() : param.strokeColorRef();
        if (candidate.isGiven() || candidate.getColor())
            return &candidate;
    }
    return nullptr;
}

unsigned Render::getStrokeColor(const CT_Color &own, const CT_Color &fallback, const DrawParamList &params)
{
    const CT_Color *chosen = chosenColor(own, params, false);
    return getColor(chosen ? *chosen : fallback);
}

unsigned Render::getFillColor(const CT_Color &own, const CT_Color &fallback, const DrawParamList &params)
{
    const CT_Color *chosen = chosenColor(own, params, true);
    return getColor(chosen ? *chosen : fallback);
}

unsigned Render::getColor(const CT_Color &color)
{
    if (!color.isGiven())
        return 0;
    CT_ColorSpace space;
    const bool known = color.getColorSpace().value != 0 && resources->colorSpace(color.getColorSpace(), space);
    return ColorConverter::toArgb(color, known ? &space : nullptr);
}

double Render::getLineWidth(CT_GraphicUnit *unit, const DrawParamList &params)
{
    return unit ? LineStyle::resolve(*unit, params).width : LineStyle::kDefaultWidth;
}

bool Render::chargeOutline(const QPainterPath &outline)
{
    // Walking the outline's segments; the painter prices the rasterising and the pixels of each call it is handed.
    return meter->charge(outline.elementCount() / kSegmentsPerUnit);
}

QPainterPath Render::buildPath(std::string_view abbreviatedData)
{
    // Charged as it is read: path data of any length stops at the budget. Reading costs more than the units
    // between two looks say, so the abort is looked at every few reports as well.
    return OutlineBuilder::build(abbreviatedData, [this, reports = 0](std::size_t operations) mutable {
        return meter->charge(RenderMeter::Units(operations / kOperationsPerUnit)) &&
               (++reports % kReportsBetweenLooks != 0 || meter->checkpoint());
    });
}

QPainterPath Render::outlineOf(const CT_Path &path, const std::vector<char> &data)
{
    if (cellDepth == 0)
        return buildPath(std::string_view(data.data(), data.size()));
    const auto known = cellOutlines.find(&path);
    if (known != cellOutlines.end())
        return known->second;
    return cellOutlines[&path] = buildPath(std::string_view(data.data(), data.size()));
}

void Render::RenderPathObject(const OFD_Rect &rect, CT_Path *path, DrawParamList &params, const QTransform &matrix)
{
    if (!page || !path)
        return;
    const std::vector<char> &data = path->getAbbreviatedData();
    if (data.empty()) {
        LOG_INFO << "RenderPathObject abbreviatedData empty!";
        return;
    }
    QPainterPath outline = outlineOf(*path, data);
    if (meter->stopped())
        return;
    outline.setFillRule(fillRuleOf(*path));
    const QTransform toDevice = objectMatrix(path, matrix);
    const LineStyle style = LineStyle::resolve(*path, params);
    if (!chargeOutline(outline))
        return;
    painter->setMatrix(toDevice);
    // Fill first, so that the stroke lies over the fill's edge. A path without a fill colour of its own or
    // from its drawing parameters is not filled; its stroke is black unless something says otherwise.
    if (path->getFill()) {
        const CT_Color *fill = chosenColor(path->getFillColor(), params, true);
        if (fill && fill->getColor())
            paintCluster(rect, outline, *fill, toDevice, matrix);
        else if (fill && getColor(*fill) != 0)
            painter->fillPath(outline, getColor(*fill), style.width, style.miterLimit);
        painter->setMatrix(toDevice);
    }
    if (path->getStroke()) {
        const CT_Color *stroke = chosenColor(path->getStrokeColor(), params, false);
        if (stroke && stroke->getColor())
            logOnce("lines painted with a shading or pattern are left out");
        else
            painter->drawPath(outline, stroke ? getColor(*stroke) : defaultStrokeColor(), style);
    }
    painter->resetTransform();
}

void Render::RenderImageObject(const OFD_Rect &rect, CT_Image *image, DrawParamList &, const QTransform &matrix)
{
    if (!page || !image || image->getResourceID().value == 0)
        return;
    if (!pagePictures)
        pagePictures = std::make_unique<PagePictures>(*resources, *meter);
    const QTransform placement = objectMatrix(image, matrix);
    // Very large pictures shown small are decoded reduced (or reduced after decoding): smooth and much faster
    // than decoding them whole and scaling on every draw. Each is read and decoded once per render.
    const QImage picture = pagePictures->shown(image->getResourceID(), image->getImageMask(), placement, *painter);
    // The painter prices the draw by the device pixels it covers.
    if (picture.isNull())
        return;
    const QTransform m = QTransform::fromScale(1.0 / picture.width(), 1.0 / picture.height()) * placement;
    // The image's Alpha is already the painter's opacity (drawObject).
    painter->drawImage(0, 0, m, 1.0f, picture);
}

void Render::RenderCompositeObject(const OFD_Rect &rect, CT_Composite *composite, DrawParamList &params,
                                   const QTransform &matrix)
{
    if (!page || !composite || composite->getResourceID().value == 0)
        return;
    CT_VectorG graphic;
    if (!resources->compositeGraphic(composite->getResourceID(), graphic))
        return;
    RenderContent(rect, graphic.getContent().get(), params, objectMatrix(composite, matrix));
}

}  // namespace ofd
