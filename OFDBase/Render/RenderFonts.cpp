#include "Render/RenderFonts.h"

#include <QRawFont>

#include "Font/TrueTypeFont.h"
#include "basicStructure/CT_Text.h"

namespace ofd {

TrueTypeFont *RenderFonts::getFont(const CT_Text *text) const
{
    if (!text || !page || text->getFont().value == 0)
        return nullptr;
    // Fetching and matching a font is costly (embedded files are unpacked each time): once per resource.
    const auto found = fonts.find(text->getFont().value);
    TrueTypeFont *font = found != fonts.end() ? found->second : (fonts[text->getFont().value] = findFont(*text));
    if (font)
        font->getRawFont()->setPixelSize(text->getSize());
    return font;
}

TrueTypeFont *RenderFonts::findFont(const CT_Text &) const
{
    // The file handler's font resource lookup is not in place yet: no text object has a font so far.
    return nullptr;
}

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

}  // namespace ofd
