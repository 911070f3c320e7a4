#include "Document/Document.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <type_traits>
#include <exception>
#include <limits>
#include <map>
#include <optional>

#include "Document/Page.h"
#include "Engine/OFDFileHandler.h"
#include "Engine/OperationBudget.h"
#include "Content/PageObjectReader.h"
#include "package/PackageLocator.h"
#include "SigVerify/OFDValidator.h"
#include "Signatures/Signatures.h"
#include "Signatures/ZipPackageFiles.h"
#include "LargePageSlots.h"
#include "NanoLog.h"
#include "RenderControl.h"
#include "Text/TextPage.h"
#include "StrC.h"
#include "package/OFD.h"
#include "package/ZipArchive.h"
#include "Res/Res.h"

namespace ofd {

namespace {

// A whole decimal number that fits an int; anything else (empty, "abc", "7a", too large) is no number.
bool readWholeNumber(const std::string &text, int &value)
{
    const std::string trimmed = StrC::Trim(text);
    const char *end = trimmed.data() + trimmed.size();
    const auto [stop, error] = std::from_chars(trimmed.data(), end, value);
    return !trimmed.empty() && error == std::errc() && stop == end;
}

// Keeps a page's content from being let go of while the page is read on (under the document's reading lock).
class PageInUse {
public:
    explicit PageInUse(Page &page) : page(page) { page.beginUse(); }
    ~PageInUse() { page.endUse(); }
    PageInUse(const PageInUse &) = delete;
    PageInUse &operator=(const PageInUse &) = delete;

private:
    Page &page;
};

ST_TID readSignedID(const pugi::xml_node &element)
{
    return ST_TID(static_cast<unsigned long long>(element.attribute("ID").as_int(0)));
}

}  // namespace

Document::Document(OFDFileHandler *handler) : fileHandler(handler), annotations(handler, this) {}

Document::~Document()
{
    bookmarkRoot.clear();
    for (AttachmentNode *node : attachmentNodes)
        delete node;
}

bool Document::xmlAnalyzer(const pugi::xml_node &documentNode)
{
    const pugi::xml_node root = documentNode.child(element::Name("Document").c_str());
    if (!root)
        return false;
    fromCommonData(root);
    if (!fromPages(root))
        return false;
    fromOutlines(root);
    fromPermission(root);
    fromActions(root);
    fromVPreferences(root);
    fromBookmarks(root);
    fromAnnotations(root);
    fromAttachments(root);
    fromCustomTags(root);
    fromExtensions(root);
    return true;
}

void Document::keepPageAnnot(const ST_TID &pageId, std::shared_ptr<PageAnnot> annot)
{
    pageAnnots[pageId] = std::move(annot);
}

void Document::setDocBody(DocBody *body)
{
    docBody = body;
    rootFolder = docBody != nullptr ? docBody->getDocRoot().getRootName() : std::string();
}

std::string Document::getRootPagePath() const
{
    return rootFolder;
}

bool Document::resolvePartPath(const ST_Loc &location, const ZipArchive::SearchGate &gate, std::string &path) const
{
    ZipArchive *zip = fileHandler != nullptr ? fileHandler->getZip() : nullptr;
    return PackageLocator::resolvePart(zip, location.text(), rootFolder, gate, path) !=
           PackageLocator::SearchResult::Stopped;
}

bool Document::locatePage(Page &page, const ZipArchive::SearchGate &gate, std::string &path) const
{
    if (const std::optional<std::string> &known = page.partPath()) {
        path = *known;
        return true;
    }
    if (!resolvePartPath(page.getBaseLoc(), gate, path))
        return false;
    page.keepPartPath(path);
    return true;
}

template <typename Text>
Document::PartRead Document::readModelPart(const std::string &path, Text &text, PartWeight &weight,
                                           size_t maxElements, bool openTimed, OperationBudget *budget)
{
    ZipArchive *zip = fileHandler != nullptr ? fileHandler->getZip() : nullptr;
    if (zip == nullptr)
        return PartRead::Missing;
    PartRead stop = PartRead::Read;
    const ZipArchive::ReadResult read = zip->fetchWeighed(path, text, weight, [&](const PartWeight &sofar) {
        if (sofar.elements > maxElements)
            stop = PartRead::OverElements;
        else if (!makeRoom(sofar))
            stop = PartRead::OverBound;
        else if (openTimed && !fileHandler->openHasTime())
            stop = PartRead::OutOfTime;
        else if (budget != nullptr && budget->aborted())
            stop = PartRead::Aborted;
        return stop == PartRead::Read;
    });
    if (read == ZipArchive::ReadResult::Stopped)
        return stop;
    if (read != ZipArchive::ReadResult::Read || text.empty())
        return PartRead::Missing;
    // Another thread's page may have taken what was left meanwhile.
    return makeRoom(weight) && sharedParts.admit(weight) ? PartRead::Read : PartRead::OverBound;
}

// The list parts are read in DocumentNavigation.cpp.
template Document::PartRead Document::readModelPart(const std::string &, largepages::Text &, PartWeight &, size_t,
                                                    bool, OperationBudget *);

bool Document::makeRoom(const PartWeight &weight)
{
    if (sharedParts.fits(weight))
        return true;
    if (weight.modelBytes > sharedParts.boundBytes())
        return false;
    const std::unique_lock<std::recursive_mutex> lock(reading, std::try_to_lock);
    if (!lock.owns_lock())
        return false;
    while (!sharedParts.fits(weight)) {
        std::optional<PageStore::Entry> entry = store.takeLeastRecent();
        if (!entry)
            return false;
        letGo(*entry);
    }
    return true;
}

void Document::letGo(PageStore::Entry &entry)
{
    textExtractors.erase(entry.pages.front()->sharedContent().get());
    for (Page *page : entry.pages) {
        // Its annotation files go with it, so that the store's letting go covers all a drawn page holds.
        if (page->annotationsAreRead())
            letGoOfAnnotations(*page);
        page->letGoOfContent();
    }
    sharedParts.forgetContentReader(entry.path);
    sharedParts.release(entry.weight);
    ++contentsLetGoCount;
}

void Document::letGoOfAnnotations(Page &page)
{
    // Pages may share an ID, and with it their entry in the page annotation map: it goes with the last of them.
    if (!annotations.letGoOfPage(page.getID(), page.getCurPageNo()))
        pageAnnots.erase(page.getID());
    page.forgetAnnotations();
}

std::shared_ptr<PageContent> Document::holdContent(Page &page, RenderControl *control)
{
    const std::lock_guard<std::recursive_mutex> lock(reading);
    if (!readPage(page, control))
        return nullptr;
    return page.sharedContent();
}

std::shared_ptr<TextPage> Document::holdText(Page &page, RenderControl *control)
{
    const std::lock_guard<std::recursive_mutex> lock(reading);
    readText(page, control);
    return page.textPageAsRead();
}

std::shared_ptr<TextPage> Document::textIfRead(const Page &page) const
{
    const std::unique_lock<std::recursive_mutex> lock(reading, std::try_to_lock);
    if (!lock.owns_lock() || !page.hasTextPage() || !page.textPageAsRead()->isExtracted())
        return nullptr;
    return page.textPageAsRead();
}

void Document::logOverBound(const std::string &path)
{
    LOG_CRIT << "part " << path << " is not read: it would bring the document's model past the "
             << (SharedParts::modelByteLimit() >> 20) << " MB it may hold";
}

bool Document::fromCommonData(const pugi::xml_node &root)
{
    const pugi::xml_node common = root.child(element::Name("CommonData").c_str());
    if (!common)
        return true;

    const pugi::xml_node areaElement = common.child(element::Name("PageArea").c_str());
    if (areaElement) {
        CT_PageArea area;
        area.setPhysicalBox(ST_Box(getEleText(areaElement, "PhysicalBox"), " "));
        area.setApplicationBox(ST_Box(getEleText(areaElement, "ApplicationBox"), " "));
        area.setContentBox(ST_Box(getEleText(areaElement, "ContentBox"), " "));
        area.setBleedBox(ST_Box(getEleText(areaElement, "BleedBox"), " "));
        commonData.setPageArea(area);
    }

    // The resource files are read when a page first looks a resource up (readResources).
    nameResourceFiles(common, "PublicRes", ResourceFile::Kind::Public);
    nameResourceFiles(common, "DocumentRes", ResourceFile::Kind::Document);
    readTemplatePages(common);

    // A default colour space that is not a whole number names none.
    const pugi::xml_node defaultCS = common.child(element::Name("DefaultCS").c_str());
    int colorSpace = 0;
    if (defaultCS) {
        if (readWholeNumber(defaultCS.text().get(), colorSpace) && colorSpace >= 0)
            commonData.setDefaultCS(ST_TID(static_cast<unsigned long long>(colorSpace)));
        else
            LOG_WARN << "default colour space " << defaultCS.text().get() << " is not a number, ignored";
    }
    commonData.setMaxUnitID(static_cast<long>(getEleInt(common, "MaxUnitID")));
    return true;
}

void Document::nameResourceFiles(const pugi::xml_node &common, const char *elementName, ResourceFile::Kind kind)
{
    const element::Name name(elementName);
    for (pugi::xml_node element = common.child(name.c_str()); element; element = element.next_sibling(name.c_str()))
        resourceFiles.push_back({kind, std::string(), ST_Loc(element.text().get())});
}

bool Document::readResources(RenderControl *control)
{
    if (resourcesRead.load(std::memory_order_acquire))
        return true;
    const std::lock_guard<std::mutex> lock(resourcesReading);
    if (resourcesRead.load(std::memory_order_relaxed))
        return true;
    OperationBudget budget(OperationBudget::Kind::Page, control);
    for (; resourceFilesRead < resourceFiles.size(); ++resourceFilesRead) {
        if (!readResourceFile(resourceFilesRead, budget))
            return false;
    }
    resourcesRead.store(true, std::memory_order_release);
    return true;
}

bool Document::readResourceFile(size_t index, OperationBudget &budget)
{
    if (budget.aborted())
        return false;
    ResourceFile &file = resourceFiles[index];
    // A location no entry has as written is searched among the entry names, a piece at a time within the
    // budget; a search the abort ended goes on where it was for the next asker.
    const ZipArchive::SearchGate gate = [&budget](std::uint64_t) { return !budget.exhausted(); };
    const bool located = resolvePartPath(file.location, gate, file.path);
    if (budget.aborted())
        return false;
    if (!located) {
        LOG_CRIT << "resource file " << file.location.getOriginalLocPath() << " is not read: the search for its "
                 << "entry stopped after " << budget.usedSeconds() << " s of processor time";
        return true;
    }
    // A file named again adds nothing the first reading did not: it is read once.
    const auto sameFile = [&file](const ResourceFile &other) { return other.kind == file.kind && other.path == file.path; };
    if (std::any_of(resourceFiles.begin(), resourceFiles.begin() + std::ptrdiff_t(index), sameFile))
        return true;
    const bool isPublic = file.kind == ResourceFile::Kind::Public;
    const char *kind = isPublic ? "public" : "document";
    std::shared_ptr<Res> res;
    if (isPublic)
        res = std::make_shared<PublicRes>();
    else
        res = std::make_shared<DocumentRes>();
    PartWeight weight;
    const PartRead read = parseArrivingPart(file.path, *res, weight, budget);
    if (read == PartRead::Aborted || budget.aborted()) {
        if (read == PartRead::Read)
            sharedParts.release(weight);
        return false;
    }
    if (read == PartRead::Missing)
        LOG_WARN << "parser " << kind << " res " << file.path << " faild";
    if (read == PartRead::OverBound)
        logOverBound(file.path);
    if (read != PartRead::Read)
        return true;
    if (budget.timedOut())
        LOG_CRIT << "resource file " << file.path << " is read in part: its reading stopped after "
                 << budget.usedSeconds() << " s of processor time";
    LOG_INFO << "load res " << file.location.getOriginalLocPath();
    if (isPublic) {
        commonData.addPublicResPtr(std::static_pointer_cast<PublicRes>(res));
        commonData.addPublicRes(file.location);
    } else {
        commonData.addDocumentResPtr(std::static_pointer_cast<DocumentRes>(res));
        commonData.addDocumentRes(file.location);
    }
    return true;
}

Document::PartRead Document::parseArrivingPart(const std::string &path, xmlObject &part, PartWeight &weight,
                                               OperationBudget &budget)
{
    ZipArchive *zip = fileHandler != nullptr ? fileHandler->getZip() : nullptr;
    if (zip == nullptr)
        return PartRead::Missing;
    PartRead stop = PartRead::Read;
    // Each reading of the text (a text the pieces leave to one parse is read twice) weighs it anew.
    const xmlObject::TextSource source = [&](const std::function<bool(std::string_view)> &piece) {
        PartWeigher weigher;
        stop = PartRead::Read;
        const ZipArchive::ReadResult read = zip->readInPieces(path, ZipArchive::kMaxPartBytes, [&](const unsigned char *data, std::size_t size) {
            const std::string_view text(reinterpret_cast<const char *>(data), size);
            weigher.add(text);
            if (!makeRoom(weigher.sofar()))
                stop = PartRead::OverBound;
            else if (budget.aborted())
                stop = PartRead::Aborted;
            return stop == PartRead::Read && piece(text);
        });
        weight = read == ZipArchive::ReadResult::Read ? weigher.finish() : weigher.sofar();
        return read == ZipArchive::ReadResult::Read;
    };
    bool loaded = false;
    try {
        // The parse of a file of megabytes and its long number lists hear the budget between pieces.
        PageObjectReader::ScopedStop scoped([&budget] { return budget.exhausted(); });
        loaded = part.loadArriving(source, PageObjectReader::stopNow);
    } catch (const std::exception &error) {
        LOG_WARN << "part " << path << " stopped: " << error.what();
        return budget.aborted() ? PartRead::Aborted : PartRead::Missing;
    }
    if (stop != PartRead::Read)
        return stop;
    if (budget.aborted())
        return PartRead::Aborted;
    if (!loaded)
        return PartRead::Missing;
    // Another thread's page may have taken what was left meanwhile.
    return makeRoom(weight) && sharedParts.admit(weight) ? PartRead::Read : PartRead::OverBound;
}

void Document::readTemplatePages(const pugi::xml_node &common)
{
    const element::Name name("TemplatePage");
    for (pugi::xml_node element = common.child(name.c_str()); element; element = element.next_sibling(name.c_str())) {
        CT_TemplatePage templatePage;
        templatePage.setID(readSignedID(element));
        templatePage.setTemplatePageName(element.attribute("Name").value());
        templatePage.setBaseLoc(ST_Loc(element.attribute("BaseLoc").value()));
        templatesByID.emplace(templatePage.getID().value, commonData.getTemplatePages().size());
        commonData.addTemplatePage(templatePage);
    }
}

bool Document::fromPages(const pugi::xml_node &root)
{
    // Only the list: each page's content is read when it is first needed. The entries are counted before any
    // page is made, so that a list no real document has is refused at the cost of counting it.
    const pugi::xml_node list = root.child(element::Name("Pages").c_str());
    const element::Name name("Page");
    size_t count = 0;
    size_t locationBytes = 0;
    for (pugi::xml_node element = list.child(name.c_str()); element; element = element.next_sibling(name.c_str())) {
        if (++count > kMaxPages) {
            LOG_CRIT << "the document is not opened: its page list holds more than the " << kMaxPages
                     << " pages a document may hold";
            return false;
        }
        locationBytes += std::strlen(element.attribute("BaseLoc").value());
    }
    // The page objects stay for as long as the document is open: they are charged to its model for good.
    if (!sharedParts.admit(PartWeight{0, count * pageEntryBytes()})) {
        LOG_CRIT << "the document is not opened: its " << count << " pages would bring its model past the "
                 << (sharedParts.boundBytes() >> 20) << " MB it may hold";
        return false;
    }
    pages.reserve(count);
    // The locations come from a part of at most ZipArchive::kMaxPartBytes: their ends fit 32 bits.
    static_assert(ZipArchive::kMaxPartBytes <= UINT32_MAX, "a page location's end is kept in 32 bits");
    pageLocations.reserve(locationBytes);
    pageLocationEnds.reserve(count);
    // The page objects of a long list are made in large pages: one each of 4 KB faulted in costs more than the
    // page object.
    const largepages::SlotAllocator<Page> inSlots(std::make_shared<largepages::Slots>(count));
    // How many pages are made between two looks at the open's time.
    constexpr size_t kPagesPerLook = 4096;
    for (pugi::xml_node element = list.child(name.c_str()); element; element = element.next_sibling(name.c_str())) {
        if (pages.size() % kPagesPerLook == kPagesPerLook - 1 && fileHandler != nullptr &&
            !fileHandler->openHasTime()) {
            LOG_CRIT << "the document is not opened: the open's time was spent after " << pages.size() << " of its "
                     << count << " pages";
            return false;
        }
        auto page = std::allocate_shared<Page>(inSlots, fileHandler, this);
        page->setID(readSignedID(element));
        pageLocations += element.attribute("BaseLoc").value();
        pageLocationEnds.push_back(static_cast<std::uint32_t>(pageLocations.size()));
        pages.push_back(page);
        page->setCurPageNo(static_cast<int>(pages.size()) - 1);
    }
    return true;
}

size_t Document::pageEntryBytes()
{
    // The page object with its shared count, its location as written and the entry that location resolves to
    // (a page makes its content when it is read).
    constexpr size_t kSharedCount = 16;
    constexpr size_t kLocationBytes = 48;
    return sizeof(Page) + kSharedCount + sizeof(std::shared_ptr<Page>) + sizeof(std::uint32_t) + 2 * kLocationBytes;
}

ST_Loc Document::pageLocation(int pageNo) const
{
    if (pageNo < 0 || static_cast<size_t>(pageNo) >= pageLocationEnds.size())
        return ST_Loc();
    const size_t end = pageLocationEnds[static_cast<size_t>(pageNo)];
    const size_t start = pageNo == 0 ? 0 : pageLocationEnds[static_cast<size_t>(pageNo) - 1];
    return ST_Loc(std::string(pageLocations, start, end - start));
}

bool Document::readPage(Page &page, RenderControl *control)
{
    const std::lock_guard<std::recursive_mutex> lock(reading);
    if (page.contentIsRead()) {
        store.touch(page.sharedContent().get());
        return true;
    }
    if (page.contentIsBeingRead())
        return true;
    page.setBeingRead(true);
    OperationBudget budget(OperationBudget::Kind::Page, control);
    const bool read = loadPageContent(page, budget);
    page.setBeingRead(false);
    if (!read)
        return false;
    page.markContentRead();
    ++contentReads;
    return true;
}

QSizeF Document::pageSize(Page &page, RenderControl *control)
{
    const std::lock_guard<std::recursive_mutex> lock(reading);
    if (page.contentIsRead())
        return page.sizeOfArea();
    if (page.sizeFoundUnread())
        return *page.sizeFoundUnread();
    std::string path;
    {
        // A location found only inside the entry names is searched for within the page's budget.
        OperationBudget lookup(OperationBudget::Kind::Page, control);
        if (!locatePage(page, [&lookup](std::uint64_t) { return !lookup.exhausted(); }, path))
            return unreadPageSize();
    }
    if (const std::shared_ptr<Page> reader = sharedParts.contentReader(path)) {
        page.keepSizeFoundUnread(reader->sizeOfArea());
        return *page.sizeFoundUnread();
    }
    // While the document holds less than half its bound, the first pages are read and kept: a page sized is
    // most often drawn soon after (the first pages of a document), and is then not read twice. Past the first
    // kPagesKeptForSize such pages the ones after are not drawn soon, and keeping them would only fault in
    // memory for each.
    if (pagesKeptForSize < kPagesKeptForSize && sharedParts.admittedBytes() < sharedParts.boundBytes() / 2) {
        if (!readPage(page, control))
            return unreadPageSize();
        ++pagesKeptForSize;
        return page.sizeOfArea();
    }
    // Weighed against the whole bound, not what is left of it: nothing read here is kept.
    ZipArchive *zip = fileHandler != nullptr ? fileHandler->getZip() : nullptr;
    largepages::Text text;
    PartWeight weight;
    const bool read = zip != nullptr && zip->fetchWeighed(path, text, weight, [&](const PartWeight &sofar) {
        return sofar.elements <= Page::kMaxPageElements && sofar.modelBytes <= sharedParts.boundBytes() &&
               !(control != nullptr && control->isAborted());
    }) == ZipArchive::ReadResult::Read;
    if (control != nullptr && control->isAborted())
        return unreadPageSize();
    Page standIn(fileHandler, this);
    standIn.setID(page.getID());
    standIn.setBaseLoc(page.getBaseLoc());
    standIn.setCurPageNo(page.getCurPageNo());
    standIn.markContentRead();  // read here: the document is never asked to read it
    if (read && !text.empty()) {
        OperationBudget budget(OperationBudget::Kind::Page, control);
        try {
            PageObjectReader::ScopedStop stop([&budget] { return budget.exhausted(); });
            standIn.loadCounted(std::move(text), weight.elements, &budget);
        } catch (const std::exception &error) {
            LOG_WARN << "reading the size of page " << page.getCurPageNo() + 1 << " stopped: " << error.what();
        }
        if (budget.aborted())
            return unreadPageSize();
    }
    page.keepSizeFoundUnread(standIn.sizeOfArea());
    ++sizesFoundUnread;
    return *page.sizeFoundUnread();
}

bool Document::loadPageContent(Page &page, OperationBudget &budget)
{
    const int number = page.getCurPageNo() + 1;
    page.ownContent();  // what its reading finds, be it nothing, is the page's own
    std::string path;
    if (!locatePage(page, [&budget](std::uint64_t) { return !budget.exhausted(); }, path)) {
        if (budget.aborted())
            return false;  // read again, whole, when next needed
        page.setUnreadable();
        LOG_CRIT << "page " << number << " cannot be read: the search for its part stopped after "
                 << budget.usedSeconds() << " s of processor time";
        return true;
    }
    if (const std::shared_ptr<Page> reader = sharedParts.contentReader(path)) {
        page.shareContentOf(*reader);
        store.share(reader->sharedContent().get(), &page);
        if (page.isUnreadable())
            LOG_WARN << "page " << number << " cannot be read whole: it shares the part " << path << " of page "
                     << reader->getCurPageNo() + 1;
        return true;
    }
    largepages::Text text;
    PartWeight weight;
    const PartRead read = readModelPart(path, text, weight, Page::kMaxPageElements, false, &budget);
    // Not wanted any more: read again, whole, when next needed.
    if (read == PartRead::Aborted)
        return false;
    const std::shared_ptr<Page> &shared = pages[static_cast<size_t>(page.getCurPageNo())];
    if (read == PartRead::Missing) {
        sharedParts.keepContentReader(path, shared);
        page.setUnreadable();
        LOG_WARN << "page " << number << " cannot be read: its part " << path << " is missing or empty";
        return true;
    }
    // A part too large for one page is refused by the page itself, and costs the document nothing.
    const bool counted = read != PartRead::OverElements;
    if (read == PartRead::OverBound) {
        sharedParts.keepContentReader(path, shared);
        page.setUnreadable();
        LOG_CRIT << "page " << number << " is left unreadable: its part would bring the document's model past the "
                 << (SharedParts::modelByteLimit() >> 20) << " MB it may hold";
        return true;
    }
    // A page whose reading fails half-way keeps what was read; the other pages are not affected. One page of
    // very many objects ends, kept in part, where its budget ends.
    try {
        PageObjectReader::ScopedStop stop([&budget] { return budget.exhausted(); });
        if (page.loadCounted(std::move(text), weight.elements, &budget))
            LOG_INFO << "parser succ " << path;
        if (budget.aborted()) {
            // Not wanted any more: read again, whole, when next needed.
            page.forgetContent();
            if (counted)
                sharedParts.release(weight);
            return false;
        }
        if (stop.stopped()) {
            page.setUnreadable();
            LOG_CRIT << "page " << number << " is read in part: its reading stopped after " << budget.usedSeconds()
                     << " s of processor time";
        }
    } catch (const std::exception &error) {
        page.setUnreadable();
        LOG_WARN << "parser page " << path << " stopped: " << error.what();
    }
    sharedParts.keepContentReader(path, shared);
    // What was admitted to the bound may be let go of again to make room for other pages.
    if (read == PartRead::Read)
        store.keep(page.sharedContent().get(), PageStore::Entry{path, weight, {&page}});
    if (page.isUnreadable())
        LOG_WARN << "page " << number << " cannot be read whole: its part " << path << " does not parse ("
                 << page.parseResult().description() << " at byte " << page.parseResult().offset
                 << ") or one of its template pages is refused";
    return true;
}

bool Document::readText(Page &page, RenderControl *control)
{
    const std::lock_guard<std::recursive_mutex> lock(reading);
    if (!readPage(page, control))
        return false;
    // The page's content is not let go of while its text is extracted from it (reading the fonts may ask for
    // room).
    const PageInUse inUse(page);
    TextPage &text = *page.textPageAsRead();
    if (text.isExtracted())
        return true;
    // Pages showing one shared content part share its text too: it is extracted once.
    TextPage *&extractor = textExtractors[page.sharedContent().get()];
    if (extractor != nullptr && extractor != &text && extractor->isExtracted()) {
        text.shareTextOf(*extractor);
        return true;
    }
    OperationBudget budget(OperationBudget::Kind::Text, control);
    // A page whose text cannot be read keeps what was extracted.
    try {
        // The fonts its texts name are in the resource files: read within this operation's control when the
        // first is looked up, and not at all for a page whose texts name none.
        text.init(&budget, [this, control] { return readResources(control); });
    } catch (const std::exception &error) {
        LOG_WARN << "text extraction of page " << page.getCurPageNo() + 1 << " stopped: " << error.what();
    }
    if (budget.aborted()) {
        text.forget();
        return false;
    }
    if (budget.timedOut())
        LOG_CRIT << "the text of page " << page.getCurPageNo() + 1 << " is partial: its extraction stopped after "
                 << budget.usedSeconds() << " s of processor time";
    // Such text is extracted but not drawn, as no size is made up for it.
    if (text.textsWithoutSize() > 0)
        LOG_INFO << "page " << page.getCurPageNo() + 1 << ": " << text.textsWithoutSize()
                 << " text objects without a usable Size are not drawn";
    text.markExtracted();
    extractor = &text;
    ++textReads;
    return true;
}

PageAnnotMap Document::getPageAnnots() const
{
    const std::lock_guard<std::recursive_mutex> lock(reading);
    return pageAnnots;
}

std::shared_ptr<PageAnnot> Document::readAnnotations(Page &page, RenderControl *control)
{
    const std::lock_guard<std::recursive_mutex> lock(reading);
    if (!readPage(page, control))
        return nullptr;
    const PageInUse inUse(page);  // reading its annotation files may ask for room
    if (!page.annotationsAreRead()) {
        OperationBudget budget(OperationBudget::Kind::Page, control);
        if (budget.aborted())
            return nullptr;
        // They share the page's bound on elements with its content and template pages.
        const Annotations::Outcome outcome =
            annotations.loadPageFiles(page.getID(), page.getCurPageNo(), page.elementRoom(),
                                      [&budget] { return budget.exhausted(); }, [&budget] { return budget.aborted(); });
        if (outcome == Annotations::Outcome::Stopped && budget.aborted()) {
            letGoOfAnnotations(page);  // read again, whole, when next drawn
            return nullptr;
        }
        if (outcome == Annotations::Outcome::Stopped)
            LOG_CRIT << "the annotations of page " << page.getCurPageNo() + 1 << " are read in part: their reading "
                     << "stopped after " << budget.usedSeconds() << " s of processor time";
        if (outcome != Annotations::Outcome::Whole)
            page.setAnnotationsLeftOut();
        page.markAnnotationsRead();
    }
    const auto found = pageAnnots.find(page.getID());
    return found != pageAnnots.end() ? found->second : nullptr;
}

const TemplatePart *Document::templatePart(const Template &reference, OperationBudget *budget)
{
    ST_Loc location;
    if (!getPageTemplateLocByCommonData(reference.getTemplateID(), location) || !location.isValid())
        return nullptr;
    std::string path;
    const ZipArchive::SearchGate gate = [budget](std::uint64_t) { return budget == nullptr || !budget->exhausted(); };
    if (!resolvePartPath(location, gate, path))
        return nullptr;  // an aborted page is read again; one out of time goes without the template
    const TemplatePart *part = sharedParts.templatePart(path);
    if (part == nullptr) {
        TemplatePart read;
        std::string text;
        PartWeight weight;
        const PartRead outcome = readModelPart(path, text, weight, Page::kMaxPageElements, false, budget);
        if (outcome == PartRead::Aborted)
            return nullptr;
        read.elements = weight.elements;
        ZipArchive *zip = fileHandler != nullptr ? fileHandler->getZip() : nullptr;
        read.lost = outcome == PartRead::Missing && zip != nullptr && zip->hasFiles(path);
        if (read.lost)
            LOG_WARN << "template page " << path << " cannot be read: the package holds it damaged or cut short";
        if (outcome == PartRead::Read || outcome == PartRead::OverBound) {
            read.refused = outcome == PartRead::OverBound;
            if (read.refused) {
                LOG_CRIT << "template page " << path << " is not read: it would bring the document's model past the "
                         << (SharedParts::modelByteLimit() >> 20) << " MB it may hold";
            } else {
                // Its objects are read under the stop of the page reading it, which an abort ends.
                read.page = std::make_shared<Page>(nullptr, nullptr);
                read.loaded = read.page->loadTemplatePage(text);
                if (budget != nullptr && budget->aborted()) {
                    sharedParts.release(weight);
                    return nullptr;
                }
            }
        }
        part = sharedParts.keepTemplatePart(path, std::move(read));
    }
    // A missing or empty part is no template page.
    return part->page || part->refused || part->lost || part->elements > 0 ? part : nullptr;
}

QSizeF Document::unreadPageSize() const
{
    const ST_Box box = commonData.getPageArea().getPhysicalBox();
    return QSizeF(box.width, box.height);
}

std::vector<int> Document::unreadablePages() const
{
    std::vector<int> numbers;
    for (const std::shared_ptr<Page> &page : pages) {
        if (page->isUnreadable())
            numbers.push_back(page->getCurPageNo());
    }
    return numbers;
}

bool Document::getPageTemplateLocByCommonData(const ST_TID &id, ST_Loc &loc)
{
    if (id == ST_TID(0))
        return false;
    const auto found = templatesByID.find(id.value);
    if (found == templatesByID.end())
        return false;
    loc = commonData.getTemplatePages()[found->second].getBaseLoc();
    return true;
}

int Document::getPageCount() const
{
    return static_cast<int>(pages.size());
}

IPage *Document::findPageByNo(int pageNo)
{
    if (pageNo < 0 || pageNo >= getPageCount())
        return nullptr;
    return pages[static_cast<size_t>(pageNo)].get();
}

std::vector<SignatureStatusInfo> Document::stampValidator() const
{
    // A validator for each request: it reads the signatures the handler loaded when the package opened.
    const auto validator = std::make_shared<OFDValidator>(fileHandler);
    return validator->executeOFDVerify();
}

IDocument::StampCheck Document::stampCheck() const
{
    std::shared_ptr<const Signatures> signatures =
        fileHandler->hasSignature() ? fileHandler->getSignaturesObject().lock() : nullptr;
    if (!signatures)
        return [](RenderControl &) { return std::vector<SignatureStatusInfo>(); };
    // A reader of its own over the package's one directory, read at the open: the check reads every part by
    // the same records the pages are drawn from. Under a close meanwhile, the check ends at once, reading nothing.
    RenderControl *control = fileHandler->operationControl();
    const auto stopped = [control] { return control != nullptr && control->isAborted(); };
    const ZipArchive *zip = fileHandler->getZip();
    const std::shared_ptr<ZipArchive> again = zip ? zip->openAgain() : nullptr;
    if (!again && !stopped())
        return {};
    // The list is only read afterwards, which any thread may do; its descriptions, when nothing has read them
    // yet, are read by the check through its own reader, without the lock.
    auto files = std::make_shared<ZipPackageFiles>(again, signatures->getPackage()->currentDocumentRoot());
    return [signatures, files](RenderControl &control) {
        OFDValidator validator(signatures, files);
        validator.setControl(&control);
        return validator.executeOFDVerify();
    };
}

}  // namespace ofd
