/*
 * Chooses a page area's box by testing for zero in a fixed order, a zero box counting as unset.
 */
#include "basicStructure/CT_PageArea.h"

namespace ofd {

CT_PageArea::CT_PageArea(double x, double y, double width, double height) : PhysicalBox(x, y, width, height) {}

ST_Box CT_PageArea::getBox() const
{
    if (!PhysicalBox.isZero())
        return PhysicalBox;
    if (!ApplicationBox.isZero())
        return ApplicationBox;
    return ContentBox;
}

}  // namespace ofd
