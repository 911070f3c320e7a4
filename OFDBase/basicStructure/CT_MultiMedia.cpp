/*
 * Translates media kinds to labels and back through one table that is built on first use.
 */
#include "basicStructure/CT_MultiMedia.h"

#include "basicStructure/LabelTable.h"

namespace ofd::OFD_MultiMedia {
namespace {

const detail::LabelTable<Type> &mediaLabels()
{
    static const detail::LabelTable<Type> table{{Type::Image, "Image"}, {Type::Audio, "Audio"}, {Type::Video, "Video"}};
    return table;
}

}  // namespace

Type getMultiMediaLabelToType(const std::string &label)
{
    // None makes isVaild false for a resource that stores this result.
    return mediaLabels().valueOf(label, Type::None);
}

std::string getMultiMediaTypeToLabel(const Type &type)
{
    return mediaLabels().labelOf(type);
}

}  // namespace ofd::OFD_MultiMedia
