/*
 * Checks the numbers of glyph transforms as they are stored, and finds a transform by its first
 * character. CGTransformMap copies a text's transforms when built, and its lookups all end in the
 * static search.
 */
#include "basicStructure/CT_Text.h"

#include "NanoLog.h"

namespace ofd {
namespace {

// A count below 0 is refused (logged, field unchanged); 0 and 1 both store one.
void storeCount(int count, int &field)
{
    if (count < 0) {
        LOG_INFO << "变换关系中字符的数值应大于等于 1";
        return;
    }
    field = count <= 1 ? 1 : count;
}

}  // namespace

void CT_CGTransform::setCodePosition(int position)
{
    // -1 is also the field's initial value, so it keeps meaning that no position was set.
    if (position == -1) {
        LOG_INFO << "字符编码的起始位置不能为空";
        return;
    }
    CodePosition = position;
}

void CT_CGTransform::setCodeCount(int count)
{
    storeCount(count, CodeCount);
}

void CT_CGTransform::setGlyphCount(int count)
{
    storeCount(count, GlyphCount);
}

CGTransformMap::CGTransformMap(const CT_Text *text)
{
    if (text)
        transforms = text->getCGTransforms();
}

std::optional<CT_CGTransform> CGTransformMap::get(int position) const
{
    const CT_CGTransform *transform = find(position);
    return transform ? std::optional<CT_CGTransform>(*transform) : std::nullopt;
}

const CT_CGTransform *CGTransformMap::find(int position) const
{
    return find(transforms, position);
}

const CT_CGTransform *CGTransformMap::find(const std::vector<CT_CGTransform> &transforms, int position)
{
    // Without this, -1 would match a transform whose position was never set.
    if (position < 0)
        return nullptr;
    // In list order, so of two transforms with the same start the one added first wins.
    for (const CT_CGTransform &transform : transforms) {
        if (transform.getCodePosition() == position)
            return &transform;
    }
    return nullptr;
}

}  // namespace ofd
