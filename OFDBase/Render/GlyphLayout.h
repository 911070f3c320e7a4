#pragma once
// Where the glyphs of a text object go: the one walk over its text codes that drawing and text extraction
// both follow, so that extracted character boxes sit on the drawn glyphs.
//
// Each text code starts at its X and Y; a code without them starts at the X / Y of the last earlier code of
// the same object that gave them (0 at first), not where the previous code ended. Every glyph after the first
// of a code moves by the next DeltaX / DeltaY value ("g" repeat groups expanded; a short list repeats its
// last value). A glyph transform starting at a character position (counted in code points over the whole
// object) draws its CodeCount characters as the glyphs it lists (at most GlyphCount), each glyph taking a step
// of its own.
//
// Some producers write a whole line as one text code without DeltaX, which read as written would stack every
// character on the first. A code of more than one character without DeltaX, DeltaY and glyph transforms
// therefore steps each character on by its glyph's advance (at the text's Size, times its HScale), when the
// caller can tell advances. A code with DeltaX steps exactly as given; one with only DeltaY is a column.

#include <QString>
#include <QtGlobal>
#include <vector>

namespace ofd {

class CT_Text;
class TrueTypeFont;

// The advance of a character's glyph in millimetres at a text's Size (before its HScale); 0 without one.
class GlyphAdvances {
public:
    virtual ~GlyphAdvances() = default;
    virtual double advance(char32_t character) = 0;
};

// The advances of a glyph font's characters at a size in millimetres.
class FontAdvances : public GlyphAdvances {
public:
    FontAdvances(TrueTypeFont *font, double size) : font(font), size(size) {}
    double advance(char32_t character) override;

private:
    TrueTypeFont *font;
    double size;
};

struct PlacedGlyph {
    enum class Source {
        Character,   // the glyph of `character` in the font
        GlyphIndex,  // glyph `glyphIndex` of the font, from a glyph transform
        Nothing,     // no glyph is drawn (a transform without glyphs, a NUL character); takes no step
    };
    Source source = Source::Nothing;
    char32_t character = 0;
    quint32 glyphIndex = 0;
    // The code points of the text code that this glyph shows: [firstChar, firstChar + charCount). The extra
    // glyphs of a transform with more glyphs than characters show none.
    int firstChar = 0;
    int charCount = 0;
    // The glyph origin (on the baseline) in the text object's coordinates, before its matrix.
    double x = 0;
    double y = 0;
};

struct TextCodeLayout {
    std::vector<char32_t> codePoints;  // the code's content up to its first NUL, as code points
    std::vector<PlacedGlyph> glyphs;   // in drawing order, which is character order
};

class GlyphLayout {
public:
    // One entry per text code of the object, in order; empty for a null object. Without advances, codes
    // without DeltaX keep their characters at one place.
    static std::vector<TextCodeLayout> layout(const CT_Text *text, GlyphAdvances *advances = nullptr);
};

}  // namespace ofd
