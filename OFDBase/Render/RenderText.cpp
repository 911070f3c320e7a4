// Text objects: glyph outlines from the text's glyph font, placed run by run along the text codes' offsets.
#include <algorithm>
#include <cstdlib>

#include <QRawFont>
#include <QString>

#include "Document/Page.h"
#include "Font/FontsManager.h"
#include "Font/TrueTypeFont.h"
#include "NanoLog.h"
#include "Render/QTRender.h"
#include "Render/Render.h"
#include "Render/RenderFonts.h"
#include "basicStructure/CT_Font.h"
#include "basicStructure/CT_Text.h"
#include "basicStructure/OFDUitls.h"

namespace ofd {

namespace {

// The offset before outline k (k >= 1): the matching entry, the last one repeating.
double deltaBefore(const std::vector<double> &deltas, std::size_t k)
{
    return deltas.empty() ? 0 : deltas[std::min(k - 1, deltas.size() - 1)];
}

}  // namespace

TrueTypeFont *Render::getFont(CT_Text *text)
{
    if (!page || !text || text->getFont().value == 0)
        return nullptr;
    CT_Font font;
    if (!resources->font(text->getFont(), font))
        return nullptr;
    std::vector<unsigned char> bytes;
    if (font.getFontFile().isValid())
        bytes = resources->fontBytes(font);
    FontRequest request;
    request.familyName = QString::fromStdString(font.getFamilyName());
    request.fontName = QString::fromStdString(font.getFontName());
    request.fontFile = font.getFontFile().getOriginalLocPath();
    request.italic = font.getItalic();
    request.bold = font.getBold();
    request.fixedWidth = font.getFixedWidth();
    TrueTypeFont *glyphs = FontsManager::getInstance()->createFontSimilar(request, bytes, resources->fontOwner());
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
    const CGTransformMap transforms(text);

    int position = 0;  // characters of the whole text object
    double x = 0, y = 0;
    for (const TextCode &code : text->getTextCodes()) {
        const QList<uint> points = QString::fromStdString(code.getContent()).toUcs4();
        std::vector<QPainterPath> outlines;
        for (qsizetype i = 0; i < points.size();) {
            int consumed = 1;
            if (const std::optional<CT_CGTransform> glyphs = transforms.get(position)) {
                consumed = std::max(1, glyphs->getCodeCount());
                ST_Array indexes = glyphs->getGlyphs();
                const std::vector<std::string> &tokens = indexes.getArray();
                // Only the listed glyphs: a hostile GlyphCount cannot make millions of outlines.
                const std::size_t count = std::min<std::size_t>(std::max(0, glyphs->getGlyphCount()), tokens.size());
                for (std::size_t g = 0; g < count; ++g) {
                    const quint32 index = quint32(std::strtoul(tokens[g].c_str(), nullptr, 10));
                    outlines.push_back(raw ? raw->pathForGlyph(index) : QPainterPath());
                }
            } else if (points[i] != 0) {
                const uint point = points[i];
                outlines.push_back(font->getUnicodeGlyphPath(QString::fromUcs4(reinterpret_cast<const char32_t *>(&point), 1)));
            }
            i += consumed;
            position += consumed;
        }

        // A run without X or Y continues at the last run that had them.
        if (code.hasX())
            x = code.getX();
        if (code.hasY())
            y = code.getY();
        const std::vector<double> deltaX = OFDUitls::parseDelta(code.getDeltaX());
        const std::vector<double> deltaY = OFDUitls::parseDelta(code.getDeltaY());
        double glyphX = x, glyphY = y;
        for (std::size_t k = 0; k < outlines.size(); ++k) {
            if (k >= 1) {
                glyphX += deltaBefore(deltaX, k);
                glyphY += deltaBefore(deltaY, k);
            }
            if (outlines[k].isEmpty()) {
                LOG_INFO << "QPainterPath  shape is null ";
                continue;
            }
            painter->drawText(outlines[k], chatMatrix(text, glyphX, glyphY, 0, {}, matrix), fillColor, strokeColor,
                              lineWidth, text->getMiterLimit(), text->getAlpha(), text->getStroke(),
                              text->getFill());
        }
    }
}

}  // namespace ofd
