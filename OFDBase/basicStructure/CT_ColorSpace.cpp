/*
 * Maps colour space types to labels and back through one table, and looks up palette entries with
 * a bounds check.
 */
#include "basicStructure/CT_ColorSpace.h"

#include "basicStructure/LabelTable.h"

namespace ofd {
namespace {

const detail::LabelTable<OFD_ColorSpace::Type> &colorSpaceLabels()
{
    using Type = OFD_ColorSpace::Type;
    static const detail::LabelTable<Type> table{{Type::GRAY, "GRAY"}, {Type::RGB, "RGB"}, {Type::CMYK, "CMYK"}};
    return table;
}

}  // namespace

std::string OFD_ColorSpace::getColorSpaceTypeToLabel(const Type &type)
{
    return colorSpaceLabels().labelOf(type, "UNKNOWN");
}

OFD_ColorSpace::Type OFD_ColorSpace::getColorSpaceLabelToType(const std::string &label)
{
    return colorSpaceLabels().valueOf(label, Type::UNKNOWN);
}

ST_Array Palette::getCVByIndex(int index) const
{
    // With three entries, indexes 0 to 2 find a colour, while -1 and 3 give the empty array. The
    // sign is tested before the cast to an unsigned type.
    if (index < 0 || static_cast<size_t>(index) >= values.size())
        return ST_Array();
    return values[static_cast<size_t>(index)];
}

CT_ColorSpace::CT_ColorSpace(const OFD_ColorSpace::Type &type, long id) : Type(type)
{
    setObjID(id);
}

}  // namespace ofd
