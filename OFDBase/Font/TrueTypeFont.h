#pragma once
// A glyph font: one QRawFont from which the renderer takes glyph outlines and glyph runs, loaded from an
// installed font file, from the bytes of a font embedded in a document, or through Qt's font matching.
// A mutex keeps a load from overlapping another load or a glyph query on the same object.
//
// A QRawFont belongs to the thread that made it: its FreeType face dies with that thread. The font manager
// therefore hands each thread its own glyph fonts and drops them when the thread ends.

#include <cstring>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include <QFont>
#include <QMutex>
#include <QPainterPath>
#include <QRawFont>
#include <QRectF>
#include <QString>

#include "Font/UnhintedOutlines.h"

namespace ofd {

// The style a face declares of itself: bold from a weight class of 600 or more.
struct FaceStyle {
    bool bold = false;
    bool italic = false;
};
// Read from the face's OS/2 table (weight class, italic and oblique bits), else from the style bits of its
// head table; normal when it has neither (a bare CFF font) or the font is invalid.
FaceStyle declaredStyle(const QRawFont &face);

class TrueTypeFont {
public:
    TrueTypeFont() = default;
    explicit TrueTypeFont(const std::filesystem::path &fontFile);
    explicit TrueTypeFont(const std::vector<unsigned char> &fontBytes);
    virtual ~TrueTypeFont() = default;
    TrueTypeFont(const TrueTypeFont &) = delete;
    TrueTypeFont &operator=(const TrueTypeFont &) = delete;

    // Each load replaces the raw font (pixel size 10, no hinting: text sizes are millimetres, a few pixels
    // at the nominal size) and answers whether it is valid. Nothing is registered with the application font
    // database: an embedded subset registered there would take over its family everywhere.
    // The face 0 of the file.
    bool loadFromFile(const std::filesystem::path &fontFile);
    bool loadFromBuffer(const std::vector<unsigned char> &fontBytes);
    // Qt's font matching; picks the right face of a collection. The raw font takes the QFont's size.
    bool loadFromQFont(const QFont &font);

    bool isSucc() const;
    // Whether the face is the font file a document carries (loaded from bytes), rather than an installed
    // font standing in for it: glyph indexes a document gives fit only its own file.
    bool isDocumentFont() const { return fromDocumentBytes; }
    // The raw font, to set its pixel size and draw glyph runs; uses of it are not covered by the mutex.
    QRawFont *getRawFont();

    // The outline of a glyph at the pixel size, origin on the baseline, y downwards; empty for an invalid
    // font or a glyph without outline. Fonts loaded from a file or from bytes give it unhinted and quickly;
    // the others through the raw font, whose pixel size it sets.
    QPainterPath glyphPath(quint32 glyph, qreal pixelSize);

    // Outline of the text's first glyph at the raw font's pixel size, origin on the baseline, y downwards;
    // empty for an invalid font, an empty text or a glyph without outline.
    QPainterPath getUnicodeGlyphPath(const QString &text);
    // Bounding box of the outline of the text's first glyph, in the same units. A glyph without ink (a space) gets its
    // advance as width and ascent plus descent as height, so that it still occupies room in extracted text.
    // (0, 0, 0, 0) for an invalid font or an empty text.
    QRectF getBoundingRect(const QString &text);
    // The raw font's box of a glyph at its pixel size, in the same units; a glyph without ink gets its
    // advance as width and ascent plus descent as height. (0, 0, 0, 0) for an invalid font.
    QRectF glyphBoundingRect(quint32 glyph);
    // The advance of a character's glyph in ems (a fraction of the font's size); 0 for an invalid font or a
    // character it has no glyph for. Measured once per character, always at one pixel size: the raw font
    // rounds advances at whatever size it was last set to, and text placed by advances would land elsewhere
    // after a text of another size had been drawn or measured. Text laid out by advances asks it for every
    // character of every page.
    qreal characterAdvanceEm(char32_t character);

    void setFamilyName(const QString &name) { familyName = name; }
    QString getFamilyName() const { return familyName; }
    void setFontPointSize(int size) { fontPointSize = size; }
    int getFontPointSize() const { return fontPointSize; }

private:
    bool loadFromData(const QByteArray &data);

    // A box of the glyph (outline or metrics) at the raw font's pixel size, measured once per glyph and
    // size: the text of a long document measures the same few thousand glyphs again and again.
    // Advance keeps a character's advance (keyed by the character, not a glyph) as the box's width.
    enum class BoxKind : quint8 { Outline, Metrics, Advance };
    template <typename Measure>
    QRectF cachedBox(BoxKind kind, quint32 glyph, qreal pixelSize, Measure measure);

    // A glyph's box at one pixel size; looked up for every extracted character, so hashed.
    struct BoxKey {
        BoxKind kind;
        quint32 glyph;  // the character for an Advance
        qreal pixelSize;
        bool operator==(const BoxKey &other) const
        {
            return kind == other.kind && glyph == other.glyph && pixelSize == other.pixelSize;
        }
    };
    struct BoxKeyHash {
        size_t operator()(const BoxKey &key) const
        {
            // The size's bits mixed with the glyph: a few instructions where std::hash<double> hashed eight
            // bytes for every character. 0 and -0 compare equal, so they hash alike.
            quint64 bits = 0;
            if (key.pixelSize != 0)
                std::memcpy(&bits, &key.pixelSize, sizeof bits);
            const quint64 mixed = (bits ^ (quint64(key.glyph) << 1 | quint64(key.kind))) * 0x9E3779B97F4A7C15ull;
            return size_t(mixed ^ (mixed >> 29));
        }
    };

    mutable QMutex mutex;
    std::unordered_map<BoxKey, QRectF, BoxKeyHash> boxes;
    QRawFont rawFont;
    QRawFont advanceFont;  // the raw font at the size advances are measured at, made when first needed
    bool fromDocumentBytes = false;
    std::unique_ptr<UnhintedOutlines> unhinted;  // null for a font from Qt's matching or unreadable bytes
    QString familyName;
    int fontPointSize = 0;
};

}  // namespace ofd
