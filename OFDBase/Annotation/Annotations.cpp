#include "Annotation/Annotations.h"

#include "package/PackageLocator.h"
#include "NanoLog.h"
#include "package/ZipArchive.h"

namespace ofd {

Annotations::Annotations(PackageSource *package, PageAnnotKeeper *document) : package(package), document(document) {}

bool Annotations::resolvePageFile(const AnnotationPage &page, const ZipArchive::SearchGate &gate, std::string &path)
{
    const auto known = located.find(&page);
    if (known != located.end()) {
        path = known->second;
        return true;
    }
    ZipArchive *zip = package != nullptr ? package->getZip() : nullptr;
    const std::string rootFolder = document != nullptr ? document->getRootPagePath() : std::string();
    if (PackageLocator::resolveInFolder(zip, page.getFileLoc().getOriginalLocPath(), rootFolder, "Annots", true, gate,
                                        path) == PackageLocator::SearchResult::Stopped)
        return false;
    located.emplace(&page, path);
    return true;
}

Annotations::PageFile Annotations::readPageFile(const std::string &path, size_t room,
                                                const std::function<bool()> &stop,
                                                const std::function<bool()> &aborted) const
{
    PageFile file;
    LOG_INFO << "load Annotations " << path;
    // Read twice as it inflates, never held whole. First weighed: a file past what the page may hold, or past
    // what any part may weigh, is given up there, no tree made of it. An annotation's text is drawn, never
    // extracted: it is charged for its bytes, not for the records an extracted character takes.
    ZipArchive *zip = package->getZip();
    bool abortedWhileInflating = false;
    const auto goOn = [&aborted, &abortedWhileInflating] {
        abortedWhileInflating = aborted && aborted();
        return !abortedWhileInflating;
    };
    PartWeigher weigher;
    std::size_t bytes = 0;
    const ZipArchive::ReadResult read =
        zip->readInPieces(path, ZipArchive::kMaxPartBytes, [&](const unsigned char *data, std::size_t size) {
            weigher.add(std::string_view(reinterpret_cast<const char *>(data), size));
            bytes += size;
            const PartWeight sofar = weigher.sofar();
            return goOn() && sofar.elements <= room &&
                   PartWeights::withoutExtractedText(sofar).modelBytes <= PartWeights::modelByteLimit();
        });
    if (abortedWhileInflating) {
        file.stopped = true;
        return file;
    }
    const PartWeight weight =
        PartWeights::withoutExtractedText(read == ZipArchive::ReadResult::Read ? weigher.finish() : weigher.sofar());
    file.elements = weight.elements;
    if (read == ZipArchive::ReadResult::Stopped && weight.elements > room)
        return file;
    file.settled = true;
    if (read == ZipArchive::ReadResult::Stopped) {
        LOG_CRIT << "annotation file " << path << " is not read: it weighs more than the "
                 << PartWeights::modelByteLimit() << " bytes any part may";
        return file;
    }
    if (read != ZipArchive::ReadResult::Read || bytes == 0) {
        LOG_INFO << "load xmlAnnotPageData empty";
        file.elements = 0;
        return file;
    }
    if (!document->admitPart(weight, path))
        return file;
    file.charged = weight;
    // Then parsed as it inflates again, a piece at a time.
    const xmlObject::TextSource source = [&](const std::function<bool(std::string_view)> &piece) {
        return zip->readInPieces(path, ZipArchive::kMaxPartBytes, [&](const unsigned char *data, std::size_t size) {
            return goOn() && piece(std::string_view(reinterpret_cast<const char *>(data), size));
        }) == ZipArchive::ReadResult::Read;
    };
    bool stopHeard = false;
    auto pageAnnot = std::make_shared<PageAnnot>();
    const bool loaded = pageAnnot->loadArrivingText(source, [&stop, &stopHeard] {
        stopHeard = stopHeard || (stop && stop());
        return stopHeard;
    });
    if (loaded && !abortedWhileInflating) {
        LOG_INFO << "load PageAnnotPtr res" << path;
        file.annot = std::move(pageAnnot);
    }
    if (stopHeard || abortedWhileInflating) {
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
        // The search for the file's entry is paid for like its reading: it stops where the page's reading
        // stops, and goes on for the next asker.
        std::string path;
        if (!resolvePageFile(*page, [&stop](std::uint64_t) { return !(stop && stop()); }, path))
            return Outcome::Stopped;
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
        // A file read was found first.
        const auto path = located.find(page.get());
        const auto file = path != located.end() ? filesRead.find(path->second) : filesRead.end();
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
