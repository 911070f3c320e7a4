#include "Page.h"

#include <algorithm>

#include "IFileHandler.h"
#include "PageLinkContainer.h"
#include "TextPage.h"
#include "qpdfiumpage.h"
#include "qpdfmutexlocker.h"

namespace ofd::pdf {

namespace {

// Sides in points. A side beyond 200 inches is a damaged or hostile box (no real page is that large, and a
// few billion points do not fit an int); a box without area, or one that is not a number, is read as A4.
constexpr double kLargestSide = 200 * 72.0;
constexpr double kA4Width = 595;
constexpr double kA4Height = 842;

}  // namespace

QSizeF Page::usableSize(double width, double height)
{
    if (!(width > 0) || !(height > 0))  // also NaN
        return QSizeF(kA4Width, kA4Height);
    return QSizeF(std::min(width, kLargestSide), std::min(height, kLargestSide));
}

Page::Page(QPdfiumPage *pdfiumObject, const IFileHandler *file) : m_pdfiumObject(pdfiumObject), m_file(file)
{
    m_textPage = std::make_shared<TextPage>(this);
}

Page::~Page() = default;

QSize Page::getPageSize() const
{
    // Converted to int only once within range.
    const QSizeF size = usableSize(m_pdfiumObject->width(), m_pdfiumObject->height());
    return QSize(int(size.width()), int(size.height()));
}

int Page::getCurPageNo() const
{
    return m_pdfiumObject->pageIndex();
}

QImage Page::render(const QSize &size, const RenderOptions &options)
{
    if (!m_pdfiumObject || !m_pdfiumObject->isValid())
        return QImage();
    return m_pdfiumObject->image(size, options);
}

QImage Page::renderControlled(const QSize &size, const RenderOptions &options, RenderControl &control)
{
    if (!m_pdfiumObject || !m_pdfiumObject->isValid())
        return QImage();
    return m_pdfiumObject->image(size, options, &control);
}

bool Page::renderOnPaper(QImage &paper, const RenderOptions &options, RenderControl &control)
{
    return m_pdfiumObject && m_pdfiumObject->isValid() && m_pdfiumObject->imageOnPaper(paper, options, &control);
}

std::shared_ptr<ITextContainer> Page::getTextPage() const
{
    return m_textPage;
}

QPointF Page::deviceToPage(int startX, int startY, int sizeX, int sizeY, int rotate, int deviceX, int deviceY)
{
    double x = 0, y = 0;
    if (!m_pdfiumObject->deviceToPage(startX, startY, sizeX, sizeY, rotate, deviceX, deviceY, &x, &y))
        return QPointF(-1, -1);
    return QPointF(x, y);
}

QPoint Page::pageToDevice(int startX, int startY, int sizeX, int sizeY, int rotate, double pageX, double pageY)
{
    int x = 0, y = 0;
    if (!m_pdfiumObject->pageToDevice(startX, startY, sizeX, sizeY, rotate, pageX, pageY, &x, &y))
        return QPoint(-1, -1);
    return QPoint(x, y);
}

ILinkContainer *Page::getLinkAtPoint(const QPointF &point)
{
    if (point.x() == 0 && point.y() == 0)
        return nullptr;
    QPdfMutexLocker locker("Page::getLinkAtPoint");
    m_link.reset();
    m_link = std::make_unique<LinkContainer>(this, point);
    if (!m_link->isVaild())
        m_link.reset();
    return m_link.get();
}

QTransform Page::getPageCTM() const
{
    return m_pdfiumObject->getPageCTM();
}

RenderControl *Page::operationControl() const
{
    return m_file ? m_file->operationControl() : nullptr;
}

}  // namespace ofd::pdf
