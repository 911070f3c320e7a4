#include "Annotation/Annotations.h"

namespace ofd {

Annotations::Annotations(OFDFileHandler *handler, Document *document) : handler(handler), document(document) {}

bool Annotations::xmlAnalyzer(const pugi::xml_node &root)
{
    const pugi::xml_node list = root.child(element::Name("Annotations").c_str());
    const element::Name pageName("Page");
    for (const pugi::xml_node &node : list.children(pageName.c_str())) {
        auto page = std::make_shared<AnnotationPage>();
        page->setPageID(ST_TID(std::string(node.attribute("PageID").value())));
        if (const pugi::xml_node loc = node.child(element::Name("FileLoc").c_str()))
            page->setFileLoc(ST_Loc(loc.child_value()));
        addPage(std::move(page));
    }
    return true;
}

void Annotations::addPage(std::shared_ptr<AnnotationPage> page)
{
    if (page)
        pages.push_back(std::move(page));
}

AnnotationPage *Annotations::getByPageId(const ST_TID &pageId) const
{
    for (const auto &page : pages) {
        if (page->getPageID() == pageId)
            return page.get();
    }
    return nullptr;
}

}  // namespace ofd
