#include "Document/Document.h"

#include <algorithm>
#include <charconv>
#include <type_traits>
#include <exception>
#include <map>
#include <set>

#include "Document/Page.h"
#include "Engine/OFDFileHandler.h"
#include "Engine/OperationBudget.h"
#include "Content/PageObjectReader.h"
#include "package/PackageLocator.h"
#include "SigVerify/OFDValidator.h"
#include "NanoLog.h"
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
    fromPages(root);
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

std::string Document::getRootPagePath() const
{
    return docBody != nullptr ? docBody->getDocRoot().getRootName() : std::string();
}

std::string Document::resolvePartPath(const ST_Loc &location) const
{
    ZipArchive *zip = fileHandler != nullptr ? fileHandler->getZip() : nullptr;
    return PackageLocator::resolvePart(zip, location.getOriginalLocPath(), getRootPagePath());
}

std::string Document::fetchPart(const ST_Loc &location, std::string *resolvedPath) const
{
    const std::string path = resolvePartPath(location);
    if (resolvedPath != nullptr)
        *resolvedPath = path;
    ZipArchive *zip = fileHandler != nullptr ? fileHandler->getZip() : nullptr;
    return zip != nullptr ? zip->fetchString(path) : std::string();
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

    const std::string rootFolder = getRootPagePath();
    loadResourceFiles<PublicRes>(common, "PublicRes", "public", rootFolder);
    loadResourceFiles<DocumentRes>(common, "DocumentRes", "document", rootFolder);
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

template <typename ResType>
void Document::loadResourceFiles(const pugi::xml_node &common, const char *elementName, const char *kind,
                                 const std::string &rootFolder)
{
    ZipArchive *zip = fileHandler != nullptr ? fileHandler->getZip() : nullptr;
    const element::Name name(elementName);
    // A file named again adds nothing the first reading did not: it is read once.
    std::set<std::string> named;
    for (pugi::xml_node element = common.child(name.c_str()); element; element = element.next_sibling(name.c_str())) {
        const ST_Loc location(element.text().get());
        const std::string path = PackageLocator::resolvePart(zip, location.getOriginalLocPath(), rootFolder);
        if (!named.insert(path).second)
            continue;
        const std::string text = zip != nullptr ? zip->fetchString(path) : std::string();
        if (text.empty()) {
            LOG_WARN << "parser " << kind << " res " << path << " faild";
            continue;
        }
        auto res = std::make_shared<ResType>();
        if (!admitPart(text, path) || !res->loadStream(text))
            continue;
        LOG_INFO << "load " << kind << " res" << path;
        if constexpr (std::is_same_v<ResType, PublicRes>) {
            commonData.addPublicResPtr(res);
            commonData.addPublicRes(location);
        } else {
            commonData.addDocumentResPtr(res);
            commonData.addDocumentRes(location);
        }
    }
}

void Document::readTemplatePages(const pugi::xml_node &common)
{
    const element::Name name("TemplatePage");
    for (pugi::xml_node element = common.child(name.c_str()); element; element = element.next_sibling(name.c_str())) {
        CT_TemplatePage templatePage;
        templatePage.setID(readSignedID(element));
        templatePage.setTemplatePageName(element.attribute("Name").value());
        templatePage.setBaseLoc(ST_Loc(element.attribute("BaseLoc").value()));
        commonData.addTemplatePage(templatePage);
    }
}

bool Document::fromPages(const pugi::xml_node &root)
{
    const pugi::xml_node list = root.child(element::Name("Pages").c_str());
    const element::Name name("Page");
    for (pugi::xml_node element = list.child(name.c_str()); element; element = element.next_sibling(name.c_str())) {
        auto page = std::make_shared<Page>(fileHandler, this);
        page->setID(readSignedID(element));
        page->setBaseLoc(ST_Loc(element.attribute("BaseLoc").value()));
        pages.push_back(page);
        page->setCurPageNo(static_cast<int>(pages.size()) - 1);
    }
    // Past the model's bound or the open's time the pages not yet read are left unreadable; one line says so.
    // Reading takes at most half the open's time, leaving the rest for extracting the text of what it read.
    int refused = 0;
    for (size_t index = 0; index < pages.size(); ++index) {
        if (index > 0 && openTimeSpent(index, 0.5))
            break;
        if (!loadPageContent(pages[index]))
            ++refused;
    }
    if (refused > 0)
        LOG_CRIT << refused << " pages are left unreadable: their parts would bring the document's model past the "
                 << (SharedParts::modelByteLimit() >> 20) << " MB it may hold";
    return true;
}

bool Document::openTimeSpent(size_t first, double share)
{
    if (openBudget == nullptr || !openBudget->spent(share))
        return false;
    for (size_t index = first; index < pages.size(); ++index)
        pages[index]->dropContent();
    firstPageCut = std::min(firstPageCut, first);
    return true;
}

bool Document::loadPageContent(const std::shared_ptr<Page> &page)
{
    const int number = page->getCurPageNo() + 1;
    const std::string path = resolvePartPath(page->getBaseLoc());
    if (const std::shared_ptr<Page> reader = sharedParts.contentReader(path)) {
        page->shareContentOf(*reader);
        if (page->isUnreadable())
            LOG_WARN << "page " << number << " cannot be read whole: it shares the part " << path << " of page "
                     << reader->getCurPageNo() + 1;
        return true;
    }
    sharedParts.keepContentReader(path, page);
    ZipArchive *zip = fileHandler != nullptr ? fileHandler->getZip() : nullptr;
    largepages::Text text = zip != nullptr ? zip->fetchText(path) : largepages::Text();
    if (text.empty()) {
        page->setUnreadable();
        LOG_WARN << "page " << number << " cannot be read: its part " << path << " is missing or empty";
        return true;
    }
    // A part too large for one page is refused by the page itself, and costs the document nothing.
    const PartWeight weight = SharedParts::weigh(text);
    if (weight.elements <= Page::kMaxPageElements && !sharedParts.admit(weight)) {
        page->setUnreadable();
        return false;
    }
    // A page whose reading fails half-way keeps what was read; the other pages are not affected. One page of
    // very many objects ends, kept in part, where the open's reading time ends.
    try {
        PageObjectReader::ScopedStop stop([this] { return openBudget != nullptr && openBudget->spent(0.5); });
        if (page->loadCounted(std::move(text), weight.elements))
            LOG_INFO << "parser succ " << path;
        if (stop.stopped()) {
            page->setUnreadable();
            LOG_CRIT << "page " << number << " is read in part: the open's time ran out in it";
        }
    } catch (const std::exception &error) {
        page->setUnreadable();
        LOG_WARN << "parser page " << path << " stopped: " << error.what();
    }
    if (page->isUnreadable())
        LOG_WARN << "page " << number << " cannot be read whole: its part " << path << " does not parse ("
                 << page->parseResult().description() << " at byte " << page->parseResult().offset
                 << ") or one of its template pages is refused";
    return true;
}

const TemplatePart *Document::templatePart(const Template &reference)
{
    ST_Loc location;
    if (!getPageTemplateLocByCommonData(reference.getTemplateID(), location) || !location.isValid())
        return nullptr;
    const std::string path = resolvePartPath(location);
    const TemplatePart *part = sharedParts.templatePart(path);
    if (part == nullptr) {
        TemplatePart read;
        ZipArchive *zip = fileHandler != nullptr ? fileHandler->getZip() : nullptr;
        const std::string text = zip != nullptr ? zip->fetchString(path) : std::string();
        const PartWeight weight = SharedParts::weigh(text);
        read.elements = weight.elements;
        if (!text.empty() && read.elements <= Page::kMaxPageElements) {
            read.refused = !sharedParts.admit(weight);
            if (read.refused) {
                LOG_CRIT << "template page " << path << " is not read: it would bring the document's model past the "
                         << (SharedParts::modelByteLimit() >> 20) << " MB it may hold";
            } else {
                read.page = std::make_shared<Page>(nullptr, nullptr);
                read.loaded = read.page->loadTemplatePage(text);
            }
        }
        part = sharedParts.keepTemplatePart(path, std::move(read));
    }
    // A missing or empty part is no template page.
    return part->page || part->refused || part->elements > 0 ? part : nullptr;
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
    for (const CT_TemplatePage &templatePage : commonData.getTemplatePages()) {
        if (templatePage.getID() == id) {
            loc = templatePage.getBaseLoc();
            return true;
        }
    }
    return false;
}

bool Document::initializeAllObjects()
{
    // Every page's text is extracted once, now that the whole document is read; a page whose text cannot be
    // read keeps what was extracted and does not stop the others.
    int sizeless = 0;
    // Pages showing one shared content part share its text too: it is extracted once.
    std::map<const PageContent *, const TextPage *> extractors;
    for (size_t index = 0; index < pages.size(); ++index) {
        const std::shared_ptr<Page> &page = pages[index];
        const auto [extractor, first] = extractors.emplace(page->sharedContent().get(), page->textPage());
        if (!first) {
            page->textPage()->shareTextOf(*extractor->second);
            continue;
        }
        // A page whose text is not extracted is left unreadable whole: drawn blank rather than without text.
        if (index > 0 && openTimeSpent(index, 1.0))
            break;
        try {
            page->textPage()->init(openBudget);
        } catch (const std::exception &error) {
            LOG_WARN << "text extraction of page " << page->getCurPageNo() << " stopped: " << error.what();
        }
        sizeless += page->textPage()->textsWithoutSize();
    }
    if (firstPageCut < pages.size())
        LOG_CRIT << "the open spent " << openBudget->usedSeconds() << " s of processor time: pages " << firstPageCut + 1
                 << " to " << pages.size() << " are left unreadable";
    // Once per document: such text is extracted but not drawn, as no size is made up for it.
    if (sizeless > 0)
        LOG_INFO << sizeless << " text objects without a usable Size are not drawn";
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

}  // namespace ofd
