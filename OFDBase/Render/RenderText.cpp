// Text objects: glyph outlines from the text's glyph font, placed where the shared glyph layout puts them
// (the same places text extraction measures).
#include <QRawFont>
#include <QString>

#include "Document/Page.h"
#include "Font/FontsManager.h"
#include "Font/TrueTypeFont.h"
#include "NanoLog.h"
#include "Render/GlyphLayout.h"
#include "Render/QTRender.h"
#include "Render/Render.h"
#include "Render/RenderFonts.h"
#include "basicStructure/CT_Font.h"
#include "basicStructure/CT_Text.h"

namespace ofd {

namespace {

// Glyph outlines are taken at this pixel size and scaled to each text's size: one outline per glyph serves
// every size, and the font is not re-made for each size.
const double kOutlineSize = 100;
// The glyphs' colours are opaque: the text's Alpha is the painter's opacity while it is drawn.
const int kOpaque = 255;

}  // namespace

const Render::GlyphFace &Render::glyphFace(CT_Text *text)
{
    static const GlyphFace none;
    if (!page || !text)
        return none;
    // Matching a font takes lookups and a look at its faces: once per resource and style. The resource's own
    // style is the same for every text of it, so the text's own style tells apart.
    const auto key = std::make_pair(text->getFont().value, RenderFonts::styleOf(text, CT_Font()));
    const auto known = faces.find(key);
    if (known != faces.end())
        return known->second;
    GlyphFace face;
    // A text that names no font, or a font resource that is not there, is drawn in the stand-in font.
    CT_Font font;
    const bool named = text->getFont().value != 0 && resources->font(text->getFont(), font);
    if (!named)
        font = CT_Font();
    {
        std::shared_ptr<const std::vector<unsigned char>> bytes;
        if (named && font.getFontFile().isValid())
            bytes = resources->fontBytes(font);
        const TextStyle style = RenderFonts::styleOf(text, font);
        FontRequest request = fontRequestOf(font);
        request.bold = style.bold;
        request.italic = style.italic;
        face.font = FontsManager::getInstance()->createFontSimilar(request, bytes, resources->fontOwner());
        if (face.font && face.font->getRawFont())
            face.synthetic = RenderFonts::missingStyle(style, *face.font->getRawFont());
    }
    return faces[key] = face;
}

SyntheticStyle Render::syntheticStyle(CT_Text *text)
{
    return glyphFace(text).synthetic;
}

TrueTypeFont *Render::getFont(CT_Text *text)
{
    TrueTypeFont *glyphs = glyphFont(text);
    // The font is shared by every text of this resource: each takes it at its own size, in millimetres.
    if (glyphs && glyphs->getRawFont() && RenderFonts::hasGlyphSize(text->getSize()) &&
        glyphs->getRawFont()->pixelSize() != text->getSize())
        glyphs->getRawFont()->setPixelSize(text->getSize());
    return glyphs;
}

const QPainterPath &Render::glyphOutline(TrueTypeFont *font, quint32 glyph)
{
    const auto key = std::make_pair(static_cast<const void *>(font), glyph);
    const auto known = outlines.find(key);
    if (known != outlines.end())
        return known->second;
    return outlines[key] = font->glyphPath(glyph, kOutlineSize);
}

QTransform Render::chatMatrix(CT_Text *text, double x, double y, double size, std::vector<float> extra,
                              const QTransform &base)
{
    return RenderFonts::chatMatrix(text, x, y, size, std::move(extra), base);
}

void Render::RenderTextObject(const OFD_Rect &rect, CT_Text *text, DrawParamList &params, const QTransform &matrix)
{
    if (!text || !RenderFonts::hasGlyphSize(text->getSize()))
        return;
    const unsigned strokeColor = getStrokeColor(text->getStrokeColor(), CT_Color(), params);
    const unsigned fillColor = getFillColor(text->getFillColor(), CT_Color(), params);
    const GlyphFace &face = glyphFace(text);
    TrueTypeFont *font = face.font;
    QRawFont *raw = font ? font->getRawFont() : nullptr;
    if (!raw || !raw->isValid()) {
        LOG_INFO << "Rendering text faild,font object null" << text->getObjID().value;
        return;
    }
    // Outlines come at kOutlineSize pixels; the text's Size is in millimetres.
    const double scale = text->getSize() / kOutlineSize;
    const QTransform toSize = QTransform::fromScale(scale, scale);
    const LineStyle style = LineStyle::resolve(*text, params);
    const double lineWidth = style.width;
    const GlyphMatrices matrices(text, RenderFonts::slantMatrix(face.synthetic));
    // A synthetic bold fills the outline and strokes it in the fill colour (stroke colour 0) before any
    // stroke of its own.
    const bool embolden = face.synthetic.embolden && text->getFill();
    const double boldPen = RenderFonts::emboldenWidth(text->getSize()) / scale;
    // Glyph indexes belong to the font file they were made for: a stand-in font draws the characters by
    // their codes, at the same places.
    const bool ownGlyphs = font->isDocumentFont();
    FontAdvances advances(font, text->getSize());
    for (const TextCodeLayout &code : GlyphLayout::layout(text, &advances)) {
        for (const PlacedGlyph &glyph : code.glyphs) {
            quint32 index = glyph.glyphIndex;
            char32_t character = glyph.character;
            PlacedGlyph::Source source = glyph.source;
            if (source == PlacedGlyph::Source::GlyphIndex && !ownGlyphs) {
                if (glyph.charCount == 0 || glyph.firstChar < 0 ||
                    std::size_t(glyph.firstChar) >= code.codePoints.size())
                    continue;
                character = code.codePoints[std::size_t(glyph.firstChar)];
                source = PlacedGlyph::Source::Character;
            }
            if (source == PlacedGlyph::Source::Character) {
                const QList<quint32> indexes = raw->glyphIndexesForString(QString::fromUcs4(&character, 1));
                if (indexes.isEmpty())
                    continue;
                index = indexes.first();
            } else if (source != PlacedGlyph::Source::GlyphIndex) {
                continue;
            }
            const QPainterPath &outline = glyphOutline(font, index);
            if (outline.isEmpty()) {
                LOG_INFO << "QPainterPath  shape is null ";
                continue;
            }
            const QTransform glyphMatrix = toSize * matrices.at(glyph.x, glyph.y, matrix);
            // A glyph costs by its outline's elements too: a font may give one glyph tens of thousands. Its
            // rasterising and pixels are priced by the painter.
            if (!meter->charge(RenderMeter::kGlyphCost + outline.elementCount() / RenderMeter::kSegmentsPerUnit))
                return;
            if (embolden) {
                painter->drawText(outline, glyphMatrix, fillColor, 0, boldPen, style.miterLimit,
                                  kOpaque, true, true);
                if (text->getStroke())
                    painter->drawText(outline, glyphMatrix, fillColor, strokeColor, lineWidth / scale,
                                      style.miterLimit, kOpaque, true, false);
                continue;
            }
            painter->drawText(outline, glyphMatrix, fillColor, strokeColor, lineWidth / scale,
                              style.miterLimit, kOpaque, text->getStroke(), text->getFill());
        }
    }
}

}  // namespace ofd
