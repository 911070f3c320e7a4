#pragma once
// Blending arithmetic shared by the coverage raster and the painter's laying of a coverage.
#include <QtGlobal>

namespace ofd {

// Each of the pixel's four channels times a / 255, rounded (Qt's own blending arithmetic).
inline quint32 channelsTimes(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = ((t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8) & 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080) & 0xff00ff00;
    return x | t;
}

}  // namespace ofd
