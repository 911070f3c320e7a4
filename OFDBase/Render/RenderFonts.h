#pragma once
// The renderer's glyph placement, shared by page drawing and text extraction: where a text object's glyph
// lands on the page (the glyph matrix). Both must place a glyph identically, so that selection boxes of
// extracted text cover the drawn glyphs. Also the style a text asks for and what of it the renderer makes up
// where the face lacks it: a slant in the glyph matrix, a thicker outline.

#include <vector>

#include <QTransform>

class QRawFont;

namespace ofd {

class CT_Font;
class CT_Text;

// The style a text asks for: bold from its own Weight of 600 or more or its font's Bold, italic from its own
// Italic or its font's.
struct TextStyle {
    bool bold = false;
    bool italic = false;
    bool operator<(const TextStyle &other) const
    {
        return bold != other.bold ? bold < other.bold : italic < other.italic;
    }
};

// What the renderer adds to a face that lacks the asked style.
struct SyntheticStyle {
    bool slant = false;     // sheared glyphs, leaning right
    bool embolden = false;  // outlines also stroked in the fill colour
};

// The glyph matrices of one text object: what chatMatrix reads from the object (its scale, CTM and
// Boundary) is read once, then each glyph only adds its own position. Gives exactly chatMatrix's matrices.
class GlyphMatrices {
public:
    // The text may be null; extra as for chatMatrix.
    GlyphMatrices(const CT_Text *text, const std::vector<float> &extra);
    // The matrix of the glyph at (x, y) into the space of base.
    QTransform at(double x, double y, const QTransform &base) const;

private:
    QTransform before;  // the horizontal scale and the extra matrix
    bool hasCtm = false;
    QTransform ctm;
    bool hasOrigin = false;
    QTransform toOrigin;
};

class RenderFonts {
public:
    // Maps glyph coordinates (millimetres at the text's size, origin on the baseline, y downwards) of the
    // glyph at (x, y) of a text object into the space of base. A point goes through, in order: the
    // object's horizontal scale (when not 0), the extra matrix (when it holds six numbers, as m11 m12 m21
    // m22 dx dy), the move to (x, y), the object's CTM (when it holds six numbers), the move to the origin
    // of its Boundary (when the Boundary is not all zeros), and base. size does not enter the matrix.
    static QTransform chatMatrix(const CT_Text *text, double x, double y, double size, std::vector<float> extra,
                                 const QTransform &base);

    static TextStyle styleOf(const CT_Text *text, const CT_Font &font);
    // What of the style the face does not have, by the weight class and style bits the face declares.
    static SyntheticStyle missingStyle(const TextStyle &style, const QRawFont &face);
    // The extra matrix of chatMatrix that slants a glyph around its origin; empty without slant.
    static std::vector<float> slantMatrix(const SyntheticStyle &synthetic);
    // The width of the pen that emboldens a glyph, in the units of the size.
    static double emboldenWidth(double size) { return size / 24; }
    // Whether a text of this Size (millimetres) has glyphs to draw and measure. A text of Size 0 (also a
    // missing or unreadable Size) shows nothing. Nor does one beyond kMaxTextSize, ten metres, far above any
    // page: the font engine could not scale glyphs to it.
    static constexpr double kMaxTextSize = 10000;
    static bool hasGlyphSize(double size) { return size > 0 && size <= kMaxTextSize; }
};

}  // namespace ofd
