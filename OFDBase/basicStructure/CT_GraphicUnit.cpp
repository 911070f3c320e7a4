/*
 * Translates line join and line cap values to labels and back, each kind through its own table
 * that is built on first use.
 */
#include "basicStructure/CT_GraphicUnit.h"

#include "basicStructure/LabelTable.h"

namespace ofd::GraphicUnit {
namespace {

const detail::LabelTable<Join> &joinLabels()
{
    static const detail::LabelTable<Join> table{{Join::Miter, "Miter"}, {Join::Round, "Round"}, {Join::Bevel, "Bevel"}};
    return table;
}

const detail::LabelTable<Cap> &capLabels()
{
    static const detail::LabelTable<Cap> table{{Cap::Butt, "Butt"}, {Cap::Round, "Round"}, {Cap::Square, "Square"}};
    return table;
}

}  // namespace

Join GetGraphicUnitLabelToJoin(const std::string &label)
{
    // Unknown is what a drawing parameter treats as not given, so a misspelt join there can still
    // be filled from its parent.
    return joinLabels().valueOf(label, Join::Unknown);
}

std::string GetGraphicUnitJoinToLabel(Join join)
{
    return joinLabels().labelOf(join);
}

// "Round" is in both tables, so the caller must choose the lookup by attribute.
Cap GetGraphicLabelToCap(const std::string &label)
{
    return capLabels().valueOf(label, Cap::Unknown);
}

std::string GetGraphicCapToLabel(Cap cap)
{
    return capLabels().labelOf(cap);
}

}  // namespace ofd::GraphicUnit
