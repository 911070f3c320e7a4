// The page's services to the workspace: size, rendering, text container and the display matrix with the
// device <-> page mappings built on it.

#include <cmath>

#include <QPointF>

#include "Document/Document.h"
#include "Document/Page.h"
#include "Engine/OFDFileHandler.h"
#include "NanoLog.h"
#include "Render/QTRender.h"
#include "Render/Render.h"
#include "Text/TextPage.h"

namespace ofd {

void Page::setCurPageNo(int pageNo)
{
    curPageNo = pageNo;
    if (textContainer)
        textContainer->setPageNo(pageNo);
}

QSizeF Page::exactPageSize() const
{
    if (ownerDocument != nullptr)
        return ownerDocument->pageSize(const_cast<Page &>(*this),
                                       fileHandler != nullptr ? fileHandler->operationControl() : nullptr);
    return sizeOfArea();
}

QSizeF Page::sizeOfArea() const
{
    ST_Box box = area.getPhysicalBox();
    if (box.width == 0 || box.height == 0) {
        // A page without its own size takes the document's common one.
        Document *current = fileHandler ? fileHandler->currentDocument() : nullptr;
        if (current)
            box = current->getCommonData()->getPageArea().getPhysicalBox();
    }
    return QSizeF(box.width, box.height);
}

QSize Page::getPageSize() const
{
    const QSizeF size = exactPageSize();
    return QSize(clampToInt(size.width()), clampToInt(size.height()));
}

QImage Page::render(const QSize &size, const RenderOptions &options)
{
    RenderControl control;  // nobody aborts it; the page budget still holds
    return renderControlled(size, options, control);
}

QImage Page::renderControlled(const QSize &size, const RenderOptions &options, RenderControl &control)
{
    if (!ensureContent(&control))
        return QImage();
    // Its annotation files too, so that one left out is known here.
    annotations(&control);
    // A page that cannot be read whole is drawn as far as it was read, and says so.
    if (isUnreadable())
        control.markIncomplete();
    // A page without size has nothing to scale its content by: it stays a transparent image.
    if (getPageSize().isEmpty()) {
        QTRender surface;
        surface.initialize(size, options.bitmapFlag);
        return surface.saveToImage(OFD_Size{size.width(), size.height()});
    }
    const double pixels = double(size.width()) * size.height();
    RenderMeter meter(control, RenderMeter::budgetFor(pixels), pixels);
    return Render::renderPageImage(this, size, options, meter);
}

bool Page::renderOnPaper(QImage &paper, const RenderOptions &options, RenderControl &control)
{
    if (paper.format() != QImage::Format_RGB32 || !ensureContent(&control))
        return false;
    annotations(&control);
    if (isUnreadable())
        control.markIncomplete();
    // A page without size draws nothing: the paper stays as it is.
    if (getPageSize().isEmpty())
        return !paper.isNull();
    return Render::renderPageOnPaper(this, paper, options, control);
}

std::shared_ptr<ITextContainer> Page::getTextPage() const
{
    return textPage();
}

std::shared_ptr<ITextContainer> Page::getTextPageIfRead() const
{
    if (ownerDocument == nullptr)
        return textPageAsRead();
    return ownerDocument->textIfRead(*this);
}

QTransform Page::getDisplayMatrix(const OFD_Rect &rect, int rotate) const
{
    // The exact size: whole millimetres would scale the content by up to half a percent.
    const QSizeF pageSize = exactPageSize();
    if (rect.width == 0 || rect.height == 0 || getPageSize().isEmpty() || !(pageSize.width() > 0) ||
        !(pageSize.height() > 0) || !std::isfinite(pageSize.width()) || !std::isfinite(pageSize.height()))
        return QTransform();

    // Where the page's top-left corner (origin), the end of its top edge and the end of its left edge land.
    struct Corner {
        float x = 0;
        float y = 0;
    };
    const float left = static_cast<float>(rect.x);
    const float top = static_cast<float>(rect.y);
    const float right = left + static_cast<float>(rect.width);
    const float bottom = top + static_cast<float>(rect.height);
    Corner origin, topEnd, leftEnd;  // a negative turn leaves all three at (0, 0)
    switch (rotate % 4) {
    case 0:
        origin = {left, top}, topEnd = {right, top}, leftEnd = {left, bottom};
        break;
    case 1:  // a quarter turn anticlockwise: the top edge on the left side
        origin = {left, bottom}, topEnd = {left, top}, leftEnd = {right, bottom};
        break;
    case 2:
        origin = {right, bottom}, topEnd = {left, bottom}, leftEnd = {right, top};
        break;
    case 3:  // a quarter turn clockwise: the top edge on the right side
        origin = {right, top}, topEnd = {right, bottom}, leftEnd = {left, top};
        break;
    default:
        break;
    }
    const double width = pageSize.width();
    const double height = pageSize.height();
    return QTransform((topEnd.x - origin.x) / width, (topEnd.y - origin.y) / width, (leftEnd.x - origin.x) / height,
                      (leftEnd.y - origin.y) / height, origin.x, origin.y);
}

QPointF Page::deviceToPage(int startX, int startY, int sizeX, int sizeY, int rotate, int deviceX, int deviceY)
{
    // A matrix that cannot be inverted gives the identity.
    const QTransform matrix = getDisplayMatrix(OFD_Rect{startX, startY, sizeX, sizeY}, rotate).inverted();
    return matrix.map(QPointF(deviceX, deviceY));
}

QPoint Page::pageToDevice(int startX, int startY, int sizeX, int sizeY, int rotate, double pageX, double pageY)
{
    const QPointF device = getDisplayMatrix(OFD_Rect{startX, startY, sizeX, sizeY}, rotate).map(QPointF(pageX, pageY));
    return QPoint(clampToInt(std::round(device.x())), clampToInt(std::round(device.y())));
}

int Page::getElementObjectTypeAtPoint(const QPoint &)
{
    return 0;
}

ILinkContainer *Page::getLinkAtPoint(const QPointF &)
{
    return nullptr;
}

}  // namespace ofd
