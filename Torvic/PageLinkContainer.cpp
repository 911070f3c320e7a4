/*
 * Finds the link under a point of a PDF page and tells where it leads. The constructor does the
 * first lookup; a further processLinkAtPoint replaces its result, and the two getters only read
 * what the last lookup left in m_link.
 */
#include "PageLinkContainer.h"

#include "Page.h"
#include "qpdfiumlink.h"
#include "qpdfiumpage.h"

namespace ofd::pdf {

LinkContainer::LinkContainer(Page *page, const QPointF &point)
    : ILinkContainer(page->getCurPageNo()), m_page(page)
{
    processLinkAtPoint(point);
}

LinkContainer::~LinkContainer() = default;

void LinkContainer::processLinkAtPoint(const QPointF &point)
{
    // Dropped first, so that a point without a link leaves no earlier link behind.
    m_link.reset();
    QPdfiumPage *page = m_page->getPdfiumObject();
    auto link = std::make_unique<QPdfiumLink>(page->getDoc(), page->pageObject(), page->documentFolder());
    if (link->processLinkAtPoint(point))
        m_link = std::move(link);
}

bool LinkContainer::isVaild() const
{
    return m_link != nullptr;
}

std::optional<ILinkContainer::LinkTarget_s> LinkContainer::getLinkTarget() const
{
    if (!m_link)
        return std::nullopt;
    LinkTarget_s target;
    switch (m_link->getLinkTarget(target.uri, target.pageIndex, target.x, target.y, target.zoom)) {
    // A result of 0 counts as a page target too, and a code outside these cases gives no target.
    case 0:
    case QPdfiumLink::PageDestination:
        target.type = LinkTarget_s::Page;
        return target;
    case QPdfiumLink::Uri:
        target.type = LinkTarget_s::Uri;
        return target;
    case QPdfiumLink::RemoteGoTo:
    case QPdfiumLink::Launch:
        target.type = LinkTarget_s::Launch;
        return target;
    default:
        return std::nullopt;
    }
}

}  // namespace ofd::pdf
