#include "Render/RenderFonts.h"

#include "basicStructure/CT_Text.h"

namespace ofd {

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
