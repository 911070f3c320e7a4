#pragma once
// Renders a seal picture that is itself a small OFD package: the first page of the package, through an
// engine instance of its own that lives for one call.
//
// A seal package's pages draw no seals of their own: a package whose seal refers back to itself (or to
// another seal package) would otherwise render seals inside seals until the stack runs out.

#include <vector>

#include <QImage>
#include <QSize>

#include "RenderOptions.h"

namespace ofd {

class RenderControl;
class RenderMeter;

class StampAnnotRender {
public:
    explicit StampAnnotRender(const std::vector<unsigned char> &packageBytes);

    // The first page at that size on a transparent background, within a page render's budget and stopping
    // when `control` is aborted; null when the bytes are no OFD package or it has no page.
    QImage createImageByData(const QSize &size, const RenderOptions &options, RenderControl &control);
    // The same within what the meter has left, charged to it; null when the meter's render is aborted or the
    // page was not drawn whole within it.
    QImage createImageByData(const QSize &size, const RenderOptions &options, RenderMeter &meter);

    // True while the calling thread renders a seal package's page.
    static bool isRenderingSealPicture();

private:
    std::vector<unsigned char> packageBytes;
};

}  // namespace ofd
