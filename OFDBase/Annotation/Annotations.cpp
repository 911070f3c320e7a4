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

Annotations::PageFile Annotations::readPageFile(const std::string &path, size_t room,
                                                const std::function<bool()> &stop,
                                                const std::function<bool()> &aborted) const
{
    PageFile file;
    LOG_INFO << "load Annotations " << path;
    // Weighed as it inflates: a file past what the page may hold, or past what any part may weigh, is given
    // up there, never inflated whole. An annotation's text is drawn, never extracted: it is charged for its
    // bytes, not for the records an extracted character takes.
    std::string text;
    PartWeight weight;
    bool abortedWhileInflating = false;
    const ZipArchive::ReadResult read =
        package->getZip()->fetchWeighed(path, text, weight, [&](const PartWeight &sofar) {
            abortedWhileInflating = aborted && aborted();
            return !abortedWhileInflating && sofar.elements <= room &&
                   PartWeights::withoutExtractedText(sofar).modelBytes <= PartWeights::modelByteLimit();
        });
    if (abortedWhileInflating) {
        file.stopped = true;
        return file;
    }
    weight = PartWeights::withoutExtractedText(weight);
    file.elements = weight.elements;
    if (read == ZipArchive::ReadResult::Stopped && weight.elements > room)
        return file;
    file.settled = true;
    if (read == ZipArchive::ReadResult::Stopped) {
        LOG_CRIT << "annotation file " << path << " is not read: it weighs more than the "
                 << PartWeights::modelByteLimit() << " bytes any part may";
        return file;
    }
    if (read != ZipArchive::ReadResult::Read || text.empty()) {
        LOG_INFO << "load xmlAnnotPageData empty";
        file.elements = 0;
        return file;
    }
    if (!document->admitPart(weight, path))
        return file;
    file.charged = weight;
    auto pageAnnot = std::make_shared<PageAnnot>();
    if (pageAnnot->loadText(std::move(text), stop)) {
        LOG_INFO << "load PageAnnotPtr res" << path;
        file.annot = std::move(pageAnnot);
    }
    if (file.annot && file.annot->stopped()) {
        // What was read is the asking page's alone: the file is read again for the next one.
        document->releasePart(weight);
        file.charged = PartWeight{};
        file.settled = false;
        file.stopped = true;
    }
    return file;
}

Annotations::Outcome Annotations::loadPageFiles(const ST_TID &pageId, int pageNumber, size_t room,
                                                const std::function<bool()> &stop, const std::function<bool()> &aborted)
{
    ZipArchive *zip = package != nullptr ? package->getZip() : nullptr;
    if (zip == nullptr || document == nullptr)
        return Outcome::Whole;
    Outcome outcome = Outcome::Whole;
    for (const auto &page : pages) {
        if (!(page->getPageID() == pageId))
            continue;
        const std::string path = resolvePageFile(page->getFileLoc());
        // Pages naming one annotation file share what it holds; a page with more room than the one that
        // first asked may still read a file that did not fit there.
        PageFile &file = filesRead[path];
        if (!file.settled && file.elements <= room)
            file = readPageFile(path, room, stop, aborted);
        if (file.elements > room) {
            LOG_CRIT << "annotation file " << path << " of page " << pageId.value << " is not read: its "
                     << file.elements << " elements are more than the page may hold";
            outcome = Outcome::LeftOut;
            continue;
        }
        room -= file.elements;
        if (file.annot) {
            document->keepPageAnnot(pageId, file.annot);
            file.holders.insert(pageNumber);
        }
        else if (file.elements > 0)
            outcome = Outcome::LeftOut;  // refused by the document's bound
        if (file.stopped) {
            file = PageFile{};
            return Outcome::Stopped;
        }
    }
    return outcome;
}

bool Annotations::letGoOfPage(const ST_TID &pageId, int pageNumber)
{
    bool stillHeld = false;
    for (const auto &page : pages) {
        if (!(page->getPageID() == pageId))
            continue;
        const auto file = filesRead.find(resolvePageFile(page->getFileLoc()));
        if (file == filesRead.end())
            continue;
        const bool held = file->second.holders.erase(pageNumber) > 0;
        if (!file->second.holders.empty()) {
            stillHeld = true;
        } else if (held) {
            document->releasePart(file->second.charged);
            filesRead.erase(file);
        }
    }
    return stillHeld;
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
