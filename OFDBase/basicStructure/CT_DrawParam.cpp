/*
 * Fills the unset values of a drawing parameter from its parent, one value at a time, so whatever
 * the child already gives wins.
 */
#include "basicStructure/CT_DrawParam.h"

namespace ofd {

CT_DrawParam &CT_DrawParam::relativeTo(CT_DrawParam &child) const
{
    // A new parameter starts with Butt and Miter, so it inherits these only after Unknown has been
    // stored.
    if (Cap != GraphicUnit::Cap::Unknown && child.Cap == GraphicUnit::Cap::Unknown)
        child.Cap = Cap;
    if (StrokeColor.isGiven() && !child.StrokeColor.isGiven())
        child.StrokeColor = StrokeColor;
    if (FillColor.isGiven() && !child.FillColor.isGiven())
        child.FillColor = FillColor;
    if (Join != GraphicUnit::Join::Unknown && child.Join == GraphicUnit::Join::Unknown)
        child.Join = Join;
    // An explicit 0 in the child cannot be told from a missing offset.
    if (DashOffset != 0 && child.DashOffset == 0)
        child.DashOffset = DashOffset;
    if (DashPattern.size() > 0 && child.DashPattern.size() == 0)
        child.DashPattern = DashPattern;
    return child;
}

void CT_DrawParam::completeFrom(const CT_DrawParam &parent)
{
    parent.relativeTo(*this);
    // With 0 here and 0.5 in the parent the width becomes 0.5; the initial 0.353 counts as given
    // and stays.
    if (!givesLineWidth() && parent.givesLineWidth())
        LineWidth = parent.LineWidth;
    if (!givesMiterLimit() && parent.givesMiterLimit())
        MiterLimit = parent.MiterLimit;
}

}  // namespace ofd
