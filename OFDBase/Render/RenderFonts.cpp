#include "Render/RenderFonts.h"

#include "Font/TrueTypeFont.h"
#include "basicStructure/CT_Font.h"
#include "basicStructure/CT_Text.h"

namespace ofd {

namespace {

// How far a synthetic italic leans: the horizontal shift per unit of height.
constexpr float kSlant = 0.2f;
// Weights from this one on are drawn bold.
constexpr double kBoldWeight = 600;

}  // namespace

GlyphMatrices::GlyphMatrices(const CT_Text *text, const std::vector<float> &extra)
{
    // Qt maps row vectors: in a * b a point goes through a first. The products are taken in the same order
    // for every glyph, so the matrices do not depend on what was read ahead of time.
    if (text && static_cast<float>(text->getHScale()) != 0.0f)
        before = before * QTransform::fromScale(text->getHScale(), 1);
    if (extra.size() >= 6)
        before = before * QTransform(extra[0], extra[1], extra[2], extra[3], extra[4], extra[5]);
    if (!text)
        return;
    const std::vector<double> numbers = text->getCTM().getDoubles();
    if (numbers.size() >= 6) {
        hasCtm = true;
        ctm = QTransform(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]);
    }
    const ST_Box &boundary = text->getBoundary();
    if (!boundary.isZero()) {
        hasOrigin = true;
        toOrigin = QTransform::fromTranslate(boundary.x, boundary.y);
    }
}

QTransform GlyphMatrices::at(double x, double y, const QTransform &base) const
{
    QTransform matrix = before * QTransform::fromTranslate(x, y);
    if (hasCtm)
        matrix = matrix * ctm;
    if (hasOrigin)
        matrix = matrix * toOrigin;
    return matrix * base;
}

QTransform RenderFonts::chatMatrix(const CT_Text *text, double x, double y, double /*size*/,
                                   std::vector<float> extra, const QTransform &base)
{
    return GlyphMatrices(text, extra).at(x, y, base);
}

TextStyle RenderFonts::styleOf(const CT_Text *text, const CT_Font &font)
{
    TextStyle style;
    style.bold = font.getBold() || (text && text->getWeight() >= kBoldWeight);
    style.italic = font.getItalic() || (text && text->getItalic());
    return style;
}

SyntheticStyle RenderFonts::missingStyle(const TextStyle &style, const QRawFont &face)
{
    const FaceStyle has = declaredStyle(face);
    SyntheticStyle synthetic;
    synthetic.embolden = style.bold && !has.bold;
    synthetic.slant = style.italic && !has.italic;
    return synthetic;
}

std::vector<float> RenderFonts::slantMatrix(const SyntheticStyle &synthetic)
{
    // Glyph coordinates grow downwards: a point above the baseline (negative y) moves right.
    if (!synthetic.slant)
        return {};
    return {1, 0, -kSlant, 1, 0, 0};
}

}  // namespace ofd
