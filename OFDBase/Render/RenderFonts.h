#pragma once
// The renderer's glyph services, shared by page drawing and text extraction: the glyph font of a text
// object and where its glyphs land on the page (the glyph matrix). Both must measure and place a glyph
// identically, so that selection boxes of extracted text cover the drawn glyphs.

#include <map>
#include <vector>

#include <QTransform>

namespace ofd {

class CT_Text;
class Page;
class TrueTypeFont;

class RenderFonts {
public:
    // Fonts are looked up through the page's file handler; the page may be null (no fonts then).
    explicit RenderFonts(Page *page) : page(page) {}

    // The glyph font of a text object with its pixel size set to the text's Size, so that glyph metrics
    // and outlines come out in millimetres. Embedded font files are preferred; the font manager falls back
    // to installed fonts. Null when the object has no Font reference, the resource is not found or no font
    // can be made. The font belongs to the font manager's cache of the calling thread and is shared by every
    // lookup of the same resource on that thread: each lookup sets its size again. A RenderFonts remembers
    // the fonts it found, so keep one for a whole page.
    TrueTypeFont *getFont(const CT_Text *text) const;

    // Maps glyph coordinates (millimetres at the text's size, origin on the baseline, y downwards) of the
    // glyph at (x, y) of a text object into the space of base. A point goes through, in order: the
    // object's horizontal scale (when not 0), the extra matrix (when it holds six numbers, as m11 m12 m21
    // m22 dx dy), the move to (x, y), the object's CTM (when it holds six numbers), the move to the origin
    // of its Boundary (when the Boundary is not all zeros), and base. size does not enter the matrix.
    static QTransform chatMatrix(const CT_Text *text, double x, double y, double size, std::vector<float> extra,
                                 const QTransform &base);

private:
    TrueTypeFont *findFont(const CT_Text &text) const;

    Page *page;  // not owned
    mutable std::map<unsigned long long, TrueTypeFont *> fonts;  // by font resource ID; null: none
};

}  // namespace ofd
