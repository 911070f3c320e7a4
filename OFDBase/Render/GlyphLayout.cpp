#include "Render/GlyphLayout.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include <QList>

#include "Font/TrueTypeFont.h"

#include "basicStructure/CT_Text.h"
#include "basicStructure/OFDUitls.h"
#include "StrC.h"

namespace ofd {
namespace {

// The position of glyph k of a code: its start plus the first k deltas, the last one repeating.
class GlyphSteps {
public:
    GlyphSteps(double startX, double startY, std::vector<double> deltaX, std::vector<double> deltaY)
        : x(startX), y(startY), deltaX(std::move(deltaX)), deltaY(std::move(deltaY))
    {
    }

    // Places a drawn glyph and moves to the next one.
    void place(PlacedGlyph &glyph)
    {
        if (placed > 0) {
            x += step(deltaX, placed - 1);
            y += step(deltaY, placed - 1);
        }
        ++placed;
        glyph.x = x;
        glyph.y = y;
    }

    // Where the next drawn glyph will go, without taking a step.
    void placeUndrawn(PlacedGlyph &glyph) const
    {
        glyph.x = placed > 0 ? x + step(deltaX, placed - 1) : x;
        glyph.y = placed > 0 ? y + step(deltaY, placed - 1) : y;
    }

private:
    static double step(const std::vector<double> &deltas, size_t index)
    {
        return deltas.empty() ? 0 : deltas[std::min(index, deltas.size() - 1)];
    }

    double x;
    double y;
    std::vector<double> deltaX;
    std::vector<double> deltaY;
    size_t placed = 0;
};

// The code points of a text as QString::fromUtf8(text).toUcs4() gives them (up to the first NUL). Well-formed
// UTF-8 is decoded here, without a QString and a list per text code; anything else (malformed bytes, which
// Qt replaces in its own way, a byte order mark, a noncharacter) is left to Qt.
std::vector<char32_t> codePointsOf(const char *text)
{
    const auto viaQt = [text]() {
        const QList<uint> points = QString::fromUtf8(text).toUcs4();
        return std::vector<char32_t>(points.begin(), points.end());
    };
    const std::string_view bytes(text);
    std::vector<char32_t> points;
    points.reserve(bytes.size());
    for (size_t pos = 0; pos < bytes.size();) {
        char32_t point = 0;
        if (!StrC::DecodeUtf8(bytes, pos, point))
            return viaQt();
        const bool nonCharacter = (point & 0xFFFE) == 0xFFFE || (point >= 0xFDD0 && point <= 0xFDEF);
        if (nonCharacter || point == 0xFEFF)
            return viaQt();
        points.push_back(point);
    }
    return points;
}

// A glyph number as strtoul reads it; the few plain digits nearly every one is are read directly.
quint32 glyphNumber(std::string_view token)
{
    if (!token.empty() && token.size() <= 9) {
        quint32 number = 0;
        bool digits = true;
        for (const char c : token) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            number = number * 10 + static_cast<quint32>(c - '0');
        }
        if (digits)
            return number;
    }
    return static_cast<quint32>(std::strtoul(std::string(token).c_str(), nullptr, 10));
}

// The listed glyphs, at most GlyphCount of them (a hostile count cannot make millions of glyphs).
std::vector<quint32> glyphIndexes(const CT_CGTransform &transform)
{
    const size_t count = static_cast<size_t>(std::max(0, transform.getGlyphCount()));
    std::vector<quint32> glyphs;
    transform.getGlyphs().forEach([&glyphs, count](std::string_view token) {
        if (glyphs.size() < count)
            glyphs.push_back(glyphNumber(token));
    });
    return glyphs;
}

// The glyphs of a transform covering charCount characters from first: glyph g shows character g, the last
// glyph also shows any characters beyond the glyph count.
void placeTransform(const CT_CGTransform &transform, int first, int charCount, GlyphSteps &steps,
                    std::vector<PlacedGlyph> &out)
{
    const std::vector<quint32> glyphs = glyphIndexes(transform);
    if (glyphs.empty()) {
        PlacedGlyph none;
        none.firstChar = first;
        none.charCount = charCount;
        steps.placeUndrawn(none);
        out.push_back(none);
        return;
    }
    const int glyphCount = static_cast<int>(glyphs.size());
    for (int g = 0; g < glyphCount; ++g) {
        PlacedGlyph glyph;
        glyph.source = PlacedGlyph::Source::GlyphIndex;
        glyph.glyphIndex = glyphs[static_cast<size_t>(g)];
        glyph.firstChar = first + std::min(g, charCount);
        glyph.charCount = g >= charCount ? 0 : (g == glyphCount - 1 ? charCount - g : 1);
        steps.place(glyph);
        out.push_back(glyph);
    }
}

// Whether a glyph transform starts at one of the count characters from position.
bool transformWithin(const std::vector<CT_CGTransform> &transforms, int position, int count)
{
    return std::any_of(transforms.begin(), transforms.end(), [position, count](const CT_CGTransform &t) {
        return t.getCodePosition() >= position && t.getCodePosition() < position + count;
    });
}

// The steps between the characters of a code that gives no DeltaX: each character's advance, in the text's
// horizontal scale.
std::vector<double> advanceSteps(const std::vector<char32_t> &codePoints, const CT_Text &text,
                                 GlyphAdvances &advances)
{
    const float hScale = static_cast<float>(text.getHScale());
    const double scale = hScale != 0 ? double(hScale) : 1.0;
    std::vector<double> steps;
    steps.reserve(codePoints.size());
    for (size_t i = 0; i + 1 < codePoints.size(); ++i) {
        const double advance = advances.advance(codePoints[i]) * scale;
        steps.push_back(std::isfinite(advance) ? advance : 0);
    }
    return steps;
}

}  // namespace

double FontAdvances::advance(char32_t character)
{
    if (!font || !std::isfinite(size))
        return 0;
    return font->characterAdvanceEm(character) * size;
}

std::vector<TextCodeLayout> GlyphLayout::layout(const CT_Text *text, GlyphAdvances *advances)
{
    std::vector<TextCodeLayout> codes;
    if (!text)
        return codes;

    // The object does not change while it is laid out: its own transforms are searched, not a copy.
    const std::vector<CT_CGTransform> &transforms = text->getCGTransforms();
    int position = 0;  // character position over the whole object
    double lastX = 0;
    double lastY = 0;
    for (const TextCode &code : text->getTextCodes()) {
        TextCodeLayout layout;
        layout.codePoints = codePointsOf(code.getContent().c_str());

        const int count = static_cast<int>(layout.codePoints.size());
        // A code that steps down by DeltaY is a column: its characters stay at one x.
        const bool byAdvances = advances && count > 1 && code.getDeltaX().size() == 0 &&
                                code.getDeltaY().size() == 0 && !transformWithin(transforms, position, count);
        GlyphSteps steps(code.hasX() ? code.getX() : lastX, code.hasY() ? code.getY() : lastY,
                         byAdvances ? advanceSteps(layout.codePoints, *text, *advances)
                                    : OFDUitls::parseDelta(code.getDeltaX()),
                         OFDUitls::parseDelta(code.getDeltaY()));
        layout.glyphs.reserve(layout.codePoints.size());
        for (int i = 0; i < count;) {
            const CT_CGTransform *transform = CGTransformMap::find(transforms, position);
            const int covered = transform ? std::max(1, transform->getCodeCount()) : 1;
            if (transform) {
                placeTransform(*transform, i, std::min(covered, count - i), steps, layout.glyphs);
            } else {
                PlacedGlyph glyph;
                glyph.character = layout.codePoints[static_cast<size_t>(i)];
                glyph.firstChar = i;
                glyph.charCount = 1;
                if (glyph.character != 0) {
                    glyph.source = PlacedGlyph::Source::Character;
                    steps.place(glyph);
                } else {
                    steps.placeUndrawn(glyph);
                }
                layout.glyphs.push_back(glyph);
            }
            i += covered;
            position += covered;
        }

        if (code.hasX())
            lastX = code.getX();
        if (code.hasY())
            lastY = code.getY();
        codes.push_back(std::move(layout));
    }
    return codes;
}

}  // namespace ofd
