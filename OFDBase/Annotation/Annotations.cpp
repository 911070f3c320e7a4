#include "Annotation/Annotations.h"

#include "package/PackageLocator.h"
#include "NanoLog.h"
#include "package/ZipArchive.h"

namespace ofd {

Annotations::Annotations(PackageSource *package, PageAnnotKeeper *document) : package(package), document(document) {}

std::string Annotations::resolvePageFile(const ST_Loc &location) const
{
    ZipArchive *zip = package != nullptr ? package->getZip() : nullptr;
    const std::string rootFolder = document != nullptr ? document->getRootPagePath() : std::string();
    return PackageLocator::resolveInFolder(zip, location.getOriginalLocPath(), rootFolder, "Annots", true);
}

void Annotations::loadPageFiles(const ST_TID &pageId)
{
    ZipArchive *zip = package != nullptr ? package->getZip() : nullptr;
    if (zip == nullptr || document == nullptr)
        return;
    for (const auto &page : pages) {
        if (!(page->getPageID() == pageId))
            continue;
        const std::string path = resolvePageFile(page->getFileLoc());
        // Pages naming one annotation file share what it holds.
        const auto [known, first] = filesRead.emplace(path, nullptr);
        if (first) {
            LOG_INFO << "load Annotations " << path;
            const std::string text = zip->fetchString(path);
            auto pageAnnot = std::make_shared<PageAnnot>();
            if (text.empty())
                LOG_INFO << "load xmlAnnotPageData empty";
            else if (document->admitPart(text, path) && pageAnnot->loadStream(text)) {
                LOG_INFO << "load PageAnnotPtr res" << path;
                known->second = pageAnnot;
            }
        }
        if (known->second)
            document->keepPageAnnot(pageId, known->second);
    }
}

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
