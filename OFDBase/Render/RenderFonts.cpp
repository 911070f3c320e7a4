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

QTransform RenderFonts::chatMatrix(const CT_Text *text, double x, double y, double /*size*/,
                                   std::vector<float> extra, const QTransform &base)
{
    // Qt maps row vectors: in a * b a point goes through a first.
    QTransform matrix;
    if (text && static_cast<float>(text->getHScale()) != 0.0f)
        matrix = matrix * QTransform::fromScale(text->getHScale(), 1);
    if (extra.size() >= 6)
        matrix = matrix * QTransform(extra[0], extra[1], extra[2], extra[3], extra[4], extra[5]);
    matrix = matrix * QTransform::fromTranslate(x, y);
    if (text) {
        const std::vector<double> ctm = text->getCTM().getDoubles();
        if (ctm.size() >= 6)
            matrix = matrix * QTransform(ctm[0], ctm[1], ctm[2], ctm[3], ctm[4], ctm[5]);
        const ST_Box boundary = text->getBoundary();
        if (!boundary.isZero())
            matrix = matrix * QTransform::fromTranslate(boundary.x, boundary.y);
    }
    return matrix * base;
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
