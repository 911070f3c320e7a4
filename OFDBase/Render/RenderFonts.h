#pragma once
// The renderer's glyph placement, shared by page drawing and text extraction: where a text object's glyph
// lands on the page (the glyph matrix). Both must place a glyph identically, so that selection boxes of
// extracted text cover the drawn glyphs.

#include <vector>

#include <QTransform>

namespace ofd {

class CT_Text;

class RenderFonts {
public:
    // Maps glyph coordinates (millimetres at the text's size, origin on the baseline, y downwards) of the
    // glyph at (x, y) of a text object into the space of base. A point goes through, in order: the
    // object's horizontal scale (when not 0), the extra matrix (when it holds six numbers, as m11 m12 m21
    // m22 dx dy), the move to (x, y), the object's CTM (when it holds six numbers), the move to the origin
    // of its Boundary (when the Boundary is not all zeros), and base. size does not enter the matrix.
    static QTransform chatMatrix(const CT_Text *text, double x, double y, double size, std::vector<float> extra,
                                 const QTransform &base);
};

}  // namespace ofd
