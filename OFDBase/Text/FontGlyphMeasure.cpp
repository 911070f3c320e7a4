#include "Text/FontGlyphMeasure.h"

#include "Font/TrueTypeFont.h"

namespace ofd {

QRectF FontGlyphMeasure::characterBox(const QString &character)
{
    return font.getBoundingRect(character);
}

QRectF FontGlyphMeasure::glyphBox(quint32 glyphIndex)
{
    return font.glyphBoundingRect(glyphIndex);
}

}  // namespace ofd
