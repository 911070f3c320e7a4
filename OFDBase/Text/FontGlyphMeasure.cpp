#include "Text/FontGlyphMeasure.h"

#include <QRawFont>

#include "Font/TrueTypeFont.h"
#include "Render/GlyphLayout.h"

namespace ofd {

QRectF FontGlyphMeasure::characterBox(const QString &character)
{
    return font.getBoundingRect(character);
}

QRectF FontGlyphMeasure::glyphBox(quint32 glyphIndex)
{
    return font.glyphBoundingRect(glyphIndex);
}

double FontGlyphMeasure::advance(char32_t character)
{
    // The font lookup set the font's pixel size to the text's size in millimetres.
    QRawFont *raw = font.getRawFont();
    return raw ? FontAdvances(&font, raw->pixelSize()).advance(character) : 0;
}

}  // namespace ofd
