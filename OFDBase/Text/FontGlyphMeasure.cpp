#include "Text/FontGlyphMeasure.h"

#include <QRawFont>

#include "Font/TrueTypeFont.h"

namespace ofd {

QRectF FontGlyphMeasure::characterBox(const QString &character)
{
    return font.getBoundingRect(character);
}

QRectF FontGlyphMeasure::glyphBox(quint32 glyphIndex)
{
    const QRawFont *raw = font.getRawFont();
    if (!raw || !raw->isValid())
        return QRectF(0, 0, 0, 0);
    const QRectF box = raw->boundingRect(glyphIndex);
    if (box.width() > 0 && box.height() > 0)
        return box;
    const QList<QPointF> advances = raw->advancesForGlyphIndexes(QList<quint32>{glyphIndex});
    const qreal advance = advances.isEmpty() ? 0 : advances.first().x();
    return QRectF(0, -raw->ascent(), advance, raw->ascent() + raw->descent());
}

}  // namespace ofd
