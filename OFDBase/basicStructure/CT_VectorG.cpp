/*
 * Stores a vector graphic's width, logging a zero without refusing it.
 */
#include "basicStructure/CT_VectorG.h"

#include "NanoLog.h"

namespace ofd {

void CT_VectorG::setWidth(double width)
{
    if (width == 0)
        LOG_INFO << "矢量图像的宽度（Width）不能为空";
    Width = width;
}

}  // namespace ofd
