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

TrueTypeFont *Render::getFont(CT_Text *text)
{
    if (!page || !text || text->getFont().value == 0)
        return nullptr;
    // Fetching and matching a font is costly (an embedded file is unpacked each time): once per resource.
    const auto known = fonts.find(text->getFont().value);
    TrueTypeFont *glyphs = nullptr;
    if (known != fonts.end()) {
        glyphs = known->second;
    } else {
        CT_Font font;
        if (resources->font(text->getFont(), font)) {
            std::vector<unsigned char> bytes;
            if (font.getFontFile().isValid())
                bytes = resources->fontBytes(font);
            glyphs = FontsManager::getInstance()->createFontSimilar(fontRequestOf(font), bytes,
                                                                    resources->fontOwner());
        }
        fonts[text->getFont().value] = glyphs;
    }
    // The font is shared by every text of this resource: each takes it at its own size, in millimetres.
    if (glyphs && glyphs->getRawFont() && text->getSize() > 0)
        glyphs->getRawFont()->setPixelSize(text->getSize());
    return glyphs;
}

QTransform Render::chatMatrix(CT_Text *text, double x, double y, double size, std::vector<float> extra,
                              const QTransform &base)
{
    return RenderFonts::chatMatrix(text, x, y, size, std::move(extra), base);
}

void Render::RenderTextObject(const OFD_Rect &, CT_Text *text, DrawParamList &params, const QTransform &matrix)
{
    if (!text)
        return;
    const unsigned strokeColor = getStrokeColor(text->getStrokeColor(), CT_Color(), params);
    const unsigned fillColor = getFillColor(text->getFillColor(), CT_Color(), params);
    TrueTypeFont *font = getFont(text);
    if (!font) {
        LOG_INFO << "Rendering text faild,font object null" << text->getObjID().value;
        return;
    }
    QRawFont *raw = font->getRawFont();
    const double lineWidth = getLineWidth(text, params);
    for (const TextCodeLayout &code : GlyphLayout::layout(text)) {
        for (const PlacedGlyph &glyph : code.glyphs) {
            QPainterPath outline;
            if (glyph.source == PlacedGlyph::Source::GlyphIndex)
                outline = raw ? raw->pathForGlyph(glyph.glyphIndex) : QPainterPath();
            else if (glyph.source == PlacedGlyph::Source::Character)
                outline = font->getUnicodeGlyphPath(QString::fromUcs4(&glyph.character, 1));
            else
                continue;
            if (outline.isEmpty()) {
                LOG_INFO << "QPainterPath  shape is null ";
                continue;
            }
            painter->drawText(outline, chatMatrix(text, glyph.x, glyph.y, 0, {}, matrix), fillColor, strokeColor,
                              lineWidth, text->getMiterLimit(), text->getAlpha(), text->getStroke(),
                              text->getFill());
        }
    }
}

}  // namespace ofd
