#pragma once
// Glyph boxes from a glyph font, at the pixel size the font lookup set (the text size in millimetres).

#include "Text/TextPage.h"

namespace ofd {

class TrueTypeFont;

class FontGlyphMeasure : public GlyphMeasure {
public:
    explicit FontGlyphMeasure(TrueTypeFont &font) : font(font) {}

    QRectF characterBox(const QString &character) override;
    // A glyph without ink gets its advance as width and the line height as height, as characters do.
    QRectF glyphBox(quint32 glyphIndex) override;
    double advance(char32_t character) override;

private:
    TrueTypeFont &font;
};

}  // namespace ofd
