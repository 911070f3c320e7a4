/*
 * Translates between annotation kinds and their label text; both directions go through one table,
 * so a row added there serves reading and writing alike.
 */
#include "Annotation/Annotation.h"

#include "basicStructure/LabelTable.h"

namespace ofd::Annotation {
namespace {

const detail::LabelTable<Type> &table()
{
    // None has no row: it is only what getLabelAnnotationType falls back to.
    static const detail::LabelTable<Type> labels{{Type::Link, "Link"},
                                                 {Type::Path, "Path"},
                                                 {Type::Highlight, "Highlight"},
                                                 {Type::Stamp, "Stamp"},
                                                 {Type::Watermark, "Watermark"}};
    return labels;
}

}  // namespace

Type getLabelAnnotationType(const std::string &label)
{
    return table().valueOf(label, Type::None);
}

std::string getAnnotationTypeLabel(Type type)
{
    return table().labelOf(type);
}

}  // namespace ofd::Annotation
