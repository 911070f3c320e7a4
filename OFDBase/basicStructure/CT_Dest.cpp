/*
 * Converts destination types to labels and back through one shared table, with None as the
 * fallback for unknown text, and constructs a destination from its parts.
 */
#include "basicStructure/CT_Dest.h"

#include "basicStructure/LabelTable.h"

namespace ofd {
namespace Dest {
namespace {

const detail::LabelTable<Type> &destLabels()
{
    static const detail::LabelTable<Type> table{
        {Type::XYZ, "XYZ"}, {Type::Fit, "Fit"}, {Type::FitH, "FitH"}, {Type::FitV, "FitV"}, {Type::FitR, "FitR"}};
    return table;
}

}  // namespace

Type getDestLabelToType(const std::string &label)
{
    return destLabels().valueOf(label, Type::None);
}

std::string getDestTypeToLabel(Type type)
{
    return destLabels().labelOf(type);
}

}  // namespace Dest

// Stores the values as given; the four edges come in the order left, top, right, bottom.
CT_Dest::CT_Dest(const Dest::Type &type, const ST_TID &pageID, double left, double top, double right,
                 double bottom, double zoom)
    : Type(type), PageID(pageID), Left(left), Top(top), Right(right), Bottom(bottom), Zoom(zoom)
{
}

}  // namespace ofd
