#pragma once

#include <memory>

#include <QPointF>

#include "ILinkContainer.h"

class QPdfiumLink;

namespace ofd::pdf {

class Page;

// The link under one point of a PDF page.
class LinkContainer : public ILinkContainer {
public:
    LinkContainer(Page *page, const QPointF &point);

    bool isVaild() const override;
    std::optional<LinkTarget_s> getLinkTarget() const override;
    virtual ~LinkContainer();

    void processLinkAtPoint(const QPointF &point);

private:
    Page *m_page;
    std::unique_ptr<QPdfiumLink> m_link;
};

}  // namespace ofd::pdf
