// Abbreviated path data (the outline text of a path object) parsed into operations, printed back, and built
// into the outline the renderer draws.

#include <QPainterPath>

#include "FuzzSupport.h"
#include "Render/OutlineBuilder.h"
#include "basicStructure/AbbreviatedData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string text = marvane::fuzz::toText(data, size);
    for (const ofd::OptVal &operation : ofd::AbbreviatedData::parse(text)) {
        (void)operation.expectValues();
        (void)operation.toString();
    }
    ofd::AbbreviatedData path(text);
    (void)path.toString();
    const QPainterPath outline = ofd::OutlineBuilder::build(text);
    (void)outline.boundingRect();
    return 0;
}
