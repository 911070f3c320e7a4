#pragma once

#include <memory>

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QSize>

#include "ILinkContainer.h"
#include "ITextContainer.h"
#include "RenderControl.h"
#include "RenderOptions.h"

namespace ofd {

// One page of a document. Sizes and page points are in the engine's unit (OFD: millimetres, PDF: points).
class IPage {
public:
    virtual QSize getPageSize() const = 0;
    virtual int getCurPageNo() const = 0;
    // The page drawn into a new image of exactly `size` on a transparent background, ARGB32 with its colours
    // plain or premultiplied (the image's format says which); null on failure.
    virtual QImage render(const QSize &size, const RenderOptions &options) = 0;
    // As render, under the caller's control: the render ends early when the control is aborted (the image is
    // then null) and marks the control incomplete when a budget, or a part the page names that cannot be read,
    // left part of the page undrawn (the image shows what was drawn).
    virtual QImage renderControlled(const QSize &size, const RenderOptions &options, RenderControl &control)
    {
        (void)control;
        return render(size, options);
    }
    // The page drawn over `paper` as it is: an RGB32 image of the render size that the caller has laid white
    // and reuses from page to page (printing needs no transparency, and a fresh page image costs time to map
    // and clear). Under the caller's control as renderControlled: a page a budget cut short is drawn in part
    // and marks the control incomplete. False when the engine cannot, leaving the image as it was (the caller
    // renders as above), when the page fails, or when the control was aborted.
    virtual bool renderOnPaper(QImage &paper, const RenderOptions &options, RenderControl &control)
    {
        (void)paper, (void)options, (void)control;
        return false;
    }
    // The page's text, read first when it is not; the caller holds it for as long as it uses it (an engine
    // may let go of a page's text to make room for other pages', and reads it again when next asked).
    virtual std::shared_ptr<ITextContainer> getTextPage() const = 0;
    // The same without reading anything: null when the text is not read, or was let go of since. For the
    // window's thread, which uses only what a worker has read.
    virtual std::shared_ptr<ITextContainer> getTextPageIfRead() const { return getTextPage(); }
    // Maps a device point of the page shown in (startX, startY, sizeX, sizeY), turned by `rotate` quarter
    // turns, to a page point; (-1, -1) when it cannot.
    virtual QPointF deviceToPage(int startX, int startY, int sizeX, int sizeY, int rotate, int deviceX,
                                 int deviceY) = 0;
    virtual QPoint pageToDevice(int startX, int startY, int sizeX, int sizeY, int rotate, double pageX,
                                double pageY) = 0;
    virtual int getElementObjectTypeAtPoint(const QPoint &point) = 0;
    // The link under a page point, or null; owned by the page until its next getLinkAtPoint.
    virtual ILinkContainer *getLinkAtPoint(const QPointF &point) = 0;

protected:
    // Pages belong to their document, never deleted through this interface.
    ~IPage() = default;
};

}  // namespace ofd
