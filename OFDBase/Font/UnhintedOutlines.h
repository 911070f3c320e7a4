#pragma once
// Glyph outlines read straight from a font file's design coordinates, without hinting. Qt's glyph paths run
// the font's hinting program for every glyph (a TrueType font's bytecode, whatever hinting the raw font was
// asked for), which is most of the cost of outlining text and changes nothing at outline sizes.
// Used by one thread at a time, like the glyph font that holds it.

#include <QByteArray>
#include <QPainterPath>
#include <QtGlobal>

namespace ofd {

class UnhintedOutlines {
public:
    // Face 0 of the font file's bytes (kept here: FreeType reads them as long as the face lives).
    explicit UnhintedOutlines(const QByteArray &fontData);
    ~UnhintedOutlines();
    UnhintedOutlines(const UnhintedOutlines &) = delete;
    UnhintedOutlines &operator=(const UnhintedOutlines &) = delete;

    // Whether the bytes hold a scalable face FreeType reads.
    bool isValid() const { return face != nullptr; }
    // The outline of a glyph at the pixel size, origin on the baseline, y downwards, as Qt's glyph paths
    // give it; empty for an unknown glyph or one without outline.
    QPainterPath outline(quint32 glyph, qreal pixelSize) const;

private:
    QByteArray data;
    void *library = nullptr;  // FT_Library
    void *face = nullptr;     // FT_Face
};

}  // namespace ofd
