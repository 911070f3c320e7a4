/*
 * Loads font data into a QRawFont and answers glyph outlines, boxes and advances from it. Loads
 * from a file or from bytes meet in loadFromData, which also opens the data as UnhintedOutlines;
 * loadFromQFont has no bytes and leaves the raw font to give outlines. The glyph queries lock the
 * mutex, give an empty result for an invalid raw font, and share its current pixel size, so a size
 * set by one query affects the next. Measured boxes and advances are kept until a load replaces
 * the font.
 */
#include "Font/TrueTypeFont.h"

#include <QByteArray>
#include <QFile>
#include <QDebug>
#include <QFontDatabase>
#include <QMutexLocker>

namespace ofd {

namespace {

constexpr qreal nominalPixelSize = 10;
// Advances are measured at this pixel size, large enough that the raw font's rounding of a measure (to a
// 64th of a pixel) is far below what a page shows.
constexpr qreal advancePixelSize = 1000;
constexpr unsigned boldWeightClass = 600;

// Font tables are big-endian: bytes 0x02 0x58 read as 600. A missing or short table reads as 0,
// which declaredStyle takes as no style bit set.
unsigned readUint16(const QByteArray &table, int offset)
{
    if (table.size() < offset + 2)
        return 0;
    return (static_cast<unsigned char>(table[offset]) << 8) | static_cast<unsigned char>(table[offset + 1]);
}

}  // namespace

FaceStyle declaredStyle(const QRawFont &face)
{
    FaceStyle style;
    if (!face.isValid())
        return style;
    const QByteArray os2 = face.fontTable("OS/2");
    // The selection bits are the last field read, at offsets 62 and 63, so the table needs at
    // least 64 bytes; a shorter one falls through to the head table.
    if (os2.size() >= 64) {
        style.bold = readUint16(os2, 4) >= boldWeightClass;
        const unsigned selection = readUint16(os2, 62);
        style.italic = (selection & 0x1) || (selection & 0x200);  // italic, oblique
        return style;
    }
    const unsigned macStyle = readUint16(face.fontTable("head"), 44);
    style.bold = macStyle & 0x1;
    style.italic = macStyle & 0x2;
    return style;
}

TrueTypeFont::TrueTypeFont(const std::filesystem::path &fontFile)
{
    loadFromFile(fontFile);
}

TrueTypeFont::TrueTypeFont(const std::vector<unsigned char> &fontBytes)
{
    loadFromBuffer(fontBytes);
}

bool TrueTypeFont::loadFromFile(const std::filesystem::path &fontFile)
{
    fromDocumentBytes = false;
    QFile file(QString::fromStdString(fontFile.u8string()));
    if (!file.open(QIODevice::ReadOnly)) {
        // Locked only in this branch: loadFromData takes the same mutex, which is not recursive,
        // so holding it across that call would deadlock.
        QMutexLocker locker(&mutex);
        rawFont = QRawFont();
        advanceFont = QRawFont();
        unhinted.reset();
        return false;
    }
    return loadFromData(file.readAll());
}

bool TrueTypeFont::loadFromBuffer(const std::vector<unsigned char> &fontBytes)
{
    // True only after a valid load, so bytes that fail to load do not count as the document's
    // font.
    fromDocumentBytes =
        loadFromData(QByteArray(reinterpret_cast<const char *>(fontBytes.data()), qsizetype(fontBytes.size())));
    return fromDocumentBytes;
}

bool TrueTypeFont::loadFromData(const QByteArray &data)
{
    QMutexLocker locker(&mutex);
    rawFont.loadFromData(data, nominalPixelSize, QFont::PreferNoHinting);
    // Everything derived from the previous face goes with it. Box keys hold a glyph and a size but
    // no face, so boxes left here would be answered for the new font.
    advanceFont = QRawFont();
    unhinted.reset();
    boxes.clear();
    if (rawFont.isValid()) {
        // FreeType opens the same data a second time, apart from Qt. When that fails, unhinted
        // stays null and glyphPath falls back to the raw font.
        auto outlines = std::make_unique<UnhintedOutlines>(data);
        if (outlines->isValid())
            unhinted = std::move(outlines);
    }
    return rawFont.isValid();
}

bool TrueTypeFont::loadFromQFont(const QFont &font)
{
    fromDocumentBytes = false;
    QMutexLocker locker(&mutex);
    QFont unhintedFont(font);
    unhintedFont.setHintingPreference(QFont::PreferNoHinting);
    rawFont = QRawFont::fromFont(unhintedFont, QFontDatabase::Any);
    advanceFont = QRawFont();
    unhinted.reset();
    boxes.clear();
    return rawFont.isValid();
}

bool TrueTypeFont::isSucc() const
{
    return rawFont.isValid();
}

QRawFont *TrueTypeFont::getRawFont()
{
    QMutexLocker locker(&mutex);
    return &rawFont;
}

QPainterPath TrueTypeFont::glyphPath(quint32 glyph, qreal pixelSize)
{
    QMutexLocker locker(&mutex);
    if (!rawFont.isValid())
        return {};
    // This branch leaves the raw font's pixel size alone.
    if (unhinted)
        return unhinted->outline(glyph, pixelSize);
    // The size stays set after the call, so getUnicodeGlyphPath and the box queries then work at
    // it.
    if (rawFont.pixelSize() != pixelSize)
        rawFont.setPixelSize(pixelSize);
    return rawFont.pathForGlyph(glyph);
}

QPainterPath TrueTypeFont::getUnicodeGlyphPath(const QString &text)
{
    QMutexLocker locker(&mutex);
    if (!rawFont.isValid())
        return {};
    const QList<quint32> glyphs = rawFont.glyphIndexesForString(text);
    if (glyphs.isEmpty())
        return {};
    QPainterPath path = rawFont.pathForGlyph(glyphs.first());
    if (path.isEmpty()) {
        qDebug() << "path empty";
        return {};
    }
    return path;
}

// The caller holds the mutex. measure runs only when the key is new, and its result is stored even
// when the box is empty. A glyph measured at sizes 10 and 12 takes two entries.
template <typename Measure>
QRectF TrueTypeFont::cachedBox(BoxKind kind, quint32 glyph, qreal pixelSize, Measure measure)
{
    const BoxKey key{kind, glyph, pixelSize};
    const auto known = boxes.find(key);
    if (known != boxes.end())
        return known->second;
    return boxes.emplace(key, measure()).first->second;
}

QRectF TrueTypeFont::getBoundingRect(const QString &text)
{
    QMutexLocker locker(&mutex);
    if (!rawFont.isValid())
        return {0, 0, 0, 0};
    const QList<quint32> glyphs = rawFont.glyphIndexesForString(text);
    if (glyphs.isEmpty())
        return {0, 0, 0, 0};
    // Outline and Metrics are separate kinds because the same glyph at the same size can have a
    // different box in each.
    return cachedBox(BoxKind::Outline, glyphs.first(), rawFont.pixelSize(), [this, glyph = glyphs.first()]() -> QRectF {
        // The outline's bounds: QRawFont::boundingRect gives FreeType's grid-fitted metrics in whole
        // pixels, and pixels are millimetres here.
        const QRectF box = rawFont.pathForGlyph(glyph).boundingRect();
        if (box.width() > 0 && box.height() > 0)
            return box;
        // No ink: the advance and the line height in the same units, so that the character keeps its place.
        const QList<QPointF> advances =
            rawFont.advancesForGlyphIndexes(QList<quint32>{glyph}, QRawFont::UseDesignMetrics);
        const qreal advance = advances.isEmpty() ? 0 : advances.first().x();
        // The baseline is at y 0, so the box starts above it: ascent 8, descent 2 and advance 5
        // give (0, -8, 5, 10).
        return {0, -rawFont.ascent(), advance, rawFont.ascent() + rawFont.descent()};
    });
}

QRectF TrueTypeFont::glyphBoundingRect(quint32 glyph)
{
    QMutexLocker locker(&mutex);
    if (!rawFont.isValid())
        return {0, 0, 0, 0};
    return cachedBox(BoxKind::Metrics, glyph, rawFont.pixelSize(), [this, glyph]() -> QRectF {
        const QRectF box = rawFont.boundingRect(glyph);
        if (box.width() > 0 && box.height() > 0)
            return box;
        const QList<QPointF> advances = rawFont.advancesForGlyphIndexes(QList<quint32>{glyph});
        const qreal advance = advances.isEmpty() ? 0 : advances.first().x();
        return QRectF(0, -rawFont.ascent(), advance, rawFont.ascent() + rawFont.descent());
    });
}

qreal TrueTypeFont::characterAdvanceEm(char32_t character)
{
    QMutexLocker locker(&mutex);
    if (!rawFont.isValid())
        return 0;
    // The key always carries the fixed measuring size, so changes to the raw font's size neither
    // miss the entry nor alter the result. An advance of 500 pixels at size 1000 is kept as 0.5,
    // which makes 2 for text of size 4.
    return cachedBox(BoxKind::Advance, quint32(character), advancePixelSize, [this, character]() -> QRectF {
        if (!advanceFont.isValid()) {
            // The copy detaches when its size is set, so rawFont keeps the size its other users
            // gave it.
            advanceFont = rawFont;
            advanceFont.setPixelSize(advancePixelSize);
        }
        // A character above U+FFFF becomes a surrogate pair here, two QChars for one character;
        // the first glyph is the one measured.
        const QList<quint32> glyphs = advanceFont.glyphIndexesForString(QString::fromUcs4(&character, 1));
        const QList<QPointF> advances = glyphs.isEmpty()
                                            ? QList<QPointF>()
                                            : advanceFont.advancesForGlyphIndexes(QList<quint32>{glyphs.first()});
        return QRectF(0, 0, advances.isEmpty() ? 0 : advances.first().x() / advancePixelSize, 0);
    }).width();
}

}  // namespace ofd
