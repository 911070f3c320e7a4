/*
 * Turns the XML of a page's content part into the page's objects, or passes the request on to the
 * owning document, which decides when that reading happens. A load counts the elements in the
 * text, parses it, drops the tree and then merges the template pages the part references;
 * xmlAnalyzer sorts the children of the page element to the from... readers. Writers reach the
 * held content through ownContent, because a page starts out pointing at one empty content shared
 * by all unread pages. The const methods cast constness away, since a first question may have to
 * fill the page.
 */
#include "Document/Page.h"

#include <algorithm>

#include "Content/PageObjectReader.h"
#include "Document/Document.h"
#include "Document/SharedParts.h"
#include "Engine/OFDFileHandler.h"
#include "Engine/OperationBudget.h"
#include "NanoLog.h"
#include "Navigation/NavigationReader.h"
#include "StrC.h"
#include "Text/TextPage.h"

namespace ofd {

namespace {

bool named(const pugi::xml_node &node, const char *name)
{
    return StrC::Equal(node.name(), name, true);
}

// "Foreground" draws a template over the page's content; anything else, nothing included, under it.
ZOrder readZOrder(const std::string &label)
{
    return StrC::Equal(label, "Foreground", true) ? ZOrder::Foreground : ZOrder::Background;
}

// What a page not read shows: nothing. Shared by all such pages and never changed.
const std::shared_ptr<PageContent> &nothingRead()
{
    // Never destroyed: pages may outlive the statics at the process's end.
    static const auto *nothing = new std::shared_ptr<PageContent>(std::make_shared<PageContent>());
    // Copies of this pointer compare equal, which is how ownContent tells a page still showing the
    // shared empty content from one with content to write into.
    return *nothing;
}

}  // namespace

Page::Page(OFDFileHandler *handler, Document *document)
    : fileHandler(handler),
      ownerDocument(document),
      parsed(nothingRead())
{
}

// With a document the answer depends on curPageNo, so the page must be numbered first, and a
// location given to setBaseLoc is not consulted.
ST_Loc Page::getBaseLoc() const
{
    return ownerDocument != nullptr ? ownerDocument->pageLocation(curPageNo) : baseLoc;
}

// Only the shared empty content is replaced. Content taken over by shareContentOf is returned as
// it is, so a write to it shows on each page that shares it.
PageContent &Page::ownContent()
{
    if (parsed == nothingRead())
        parsed = std::make_shared<PageContent>();
    return *parsed;
}

Page::~Page() = default;

size_t Page::countElements(std::string_view text)
{
    return SharedParts::weigh(text).elements;
}

// The flag is tested without a lock: its acquire load pairs with the release store in
// markContentRead, so a thread that sees it set also sees what was written to the page before it
// was set.
bool Page::ensureContent(RenderControl *control) const
{
    if (ownerDocument == nullptr || contentIsRead())
        return true;
    // Reading fills what the page holds: the page is never a constant object, only seen through one here.
    return ownerDocument->readPage(const_cast<Page &>(*this), control);
}

bool Page::ensureContent() const
{
    // Tested here as well as in the overload, so that a page already read does not go to the file
    // handler for its control.
    if (ownerDocument == nullptr || contentIsRead())
        return true;
    return ensureContent(fileHandler != nullptr ? fileHandler->operationControl() : nullptr);
}

std::shared_ptr<PageAnnot> Page::annotations(RenderControl *control) const
{
    return ownerDocument != nullptr ? ownerDocument->readAnnotations(const_cast<Page &>(*this), control) : nullptr;
}

std::shared_ptr<PageContent> Page::heldContent(RenderControl *control) const
{
    // Without a document there is nobody to read the page, so the control is not consulted and the
    // content is handed out as it stands.
    if (ownerDocument == nullptr)
        return parsed;
    return ownerDocument->holdContent(const_cast<Page &>(*this), control);
}

std::shared_ptr<TextPage> Page::textPage() const
{
    // Such a page gets its container without any extraction being started here.
    if (ownerDocument == nullptr)
        return textPageAsRead();
    return ownerDocument->holdText(const_cast<Page &>(*this),
                                   fileHandler != nullptr ? fileHandler->operationControl() : nullptr);
}

// Leaves contentRead, the text container and the annotation flags alone; a caller that wants the
// page read again has to see to contentRead itself, as letGoOfContent does. Replacing the pointer
// gives up only this page's share of the content.
void Page::forgetContent()
{
    unreadable = false;
    area = CT_PageArea();
    areaBoxesRead = 0;
    heldElements = 0;
    parsed = nothingRead();
}

void Page::letGoOfContent()
{
    // Must come before forgetContent, which resets the area the size is computed from. A size
    // found earlier is kept.
    if (!sizeWithoutContent)
        sizeWithoutContent = sizeOfArea();
    forgetContent();
    contentRead.store(false, std::memory_order_release);
    textContainer.reset();
}

const std::shared_ptr<TextPage> &Page::textPageAsRead() const
{
    if (!textContainer)
        textContainer = std::make_shared<TextPage>(const_cast<Page *>(this));
    return textContainer;
}

bool Page::admitElements(size_t elements)
{
    // The sum is kept even when it is refused, so elementRoom answers 0 from then on. With
    // 1,500,000 elements held, a part of 600,000 makes 2,100,000 and is refused, while one of
    // 500,000 lands exactly on the limit and passes.
    heldElements += elements;
    if (heldElements <= kMaxPageElements)
        return true;
    LOG_CRIT << "page " << id.value << " holds " << heldElements << " elements, more than the " << kMaxPageElements
             << " a page may hold: it is left empty";
    return false;
}

bool Page::loadStream(const std::string &text)
{
    markContentRead();  // read here, by its caller: the document does not read it again
    // The parse works inside the text it is given, so it gets a copy and the caller's string stays
    // as it was.
    return loadCounted(largepages::Text(text.begin(), text.end()), countElements(text));
}

bool Page::loadCounted(largepages::Text text, size_t elements, OperationBudget *budget)
{
    ownContent();  // what the document keeps of a page read is its own, also when the part is refused
    // Checked before parsing, so that no tree is ever built for a part that is too large.
    if (!admitElements(elements)) {
        unreadable = true;
        return false;
    }
    bool result = false;
    {
        // Everything is read into the page's objects: the parsed tree would only double the page's memory.
        // It points into the text, so it goes before the text does, also when reading it throws.
        struct TreeRelease {
            Page &page;
            ~TreeRelease() { page.releaseDocument(); }
        } releaseTree{*this};
        // A large part's parse hears the reading's stop between its pieces, as the objects read from it do.
        result = xmlObject::loadInPlace(text.data(), text.size(), PageObjectReader::stopNow);
    }
    // Asked after the tree was released, so the parse status has to outlive releaseDocument.
    if (!parseResult())
        unreadable = true;
    // A part that did not load gets no template pages either.
    if (result) {
        LOG_INFO << "load page succ";
        result = loadTemplateStream(budget);
    }
    return result;
}

bool Page::loadTemplatePage(const std::string &text)
{
    ownContent();
    // The base class's loadStream is named on purpose: the page's own would count the elements,
    // mark the page as read and follow its templates. The elements are charged instead to each
    // page that merges this one, in loadTemplateStream.
    const bool result = xmlObject::loadStream(text);
    releaseDocument();
    return result;
}

// Copies the area but shares the content pointer. It does not set contentRead, so the caller has
// to mark the page as read.
void Page::shareContentOf(const Page &reader)
{
    area = reader.area;
    areaBoxesRead = reader.areaBoxesRead;
    heldElements = reader.heldElements;
    unreadable = reader.unreadable.load();
    parsed = reader.parsed;
}

bool Page::loadTemplateStream(OperationBudget *budget)
{
    if (ownerDocument == nullptr)
        return false;
    bool result = false;
    // A copy, because mergeTemplate appends the template's own references to the same vector:
    // looping over the original would invalidate the iteration and follow those references too.
    const std::vector<Template> references = parsed->templates;
    const std::vector<std::shared_ptr<Layer>> ownLayers = parsed->content.getLayers();
    std::vector<std::shared_ptr<Layer>> background, foreground;
    for (const Template &reference : references) {
        const TemplatePart *part = ownerDocument->templatePart(reference, budget);
        // Not wanted any more: the page is given up and read again, its templates with it, when next needed.
        if (budget != nullptr && budget->aborted())
            return false;
        // A reference without a part is passed over without marking the page, and result keeps the
        // answer of the template before it.
        if (part == nullptr)
            continue;
        // The page is drawn without it, and says so.
        if (part->refused || part->lost) {
            unreadable = true;
            continue;
        }
        // Charged per reference, so a template named twice counts twice. On refusal all layers go,
        // the page's own included, while areas, resources and actions merged so far stay.
        if (!admitElements(part->elements)) {
            ownContent().content = Content();
            return false;
        }
        // Overwritten by each template merged, so the last one decides; the merge below happens
        // whether or not the template loaded.
        result = part->loaded;
        mergeTemplate(*part->page, reference.getZOrder() == ZOrder::Foreground ? foreground : background);
        if (result)
            LOG_INFO << "load template page succ";
    }
    // With both lists empty the page's own layers are already in place and the content is left
    // untouched.
    if (!background.empty() || !foreground.empty()) {
        // Background templates first (in reference order), then the page's own layers, then foreground ones.
        background.insert(background.end(), ownLayers.begin(), ownLayers.end());
        background.insert(background.end(), foreground.begin(), foreground.end());
        Content ordered;
        for (const std::shared_ptr<Layer> &layer : background)
            ordered.addLayer(layer);
        ownContent().content = ordered;
    }
    return result;
}

// A box the template names replaces the page's, even one the page's own part gave, and a later
// template's replaces an earlier one's. If the page named Physical and Application (1 | 2 = 3) and
// the template Physical and ContentArea (1 | 4 = 5), the page keeps only its Application box,
// takes the other two, and areaBoxesRead becomes 7.
void Page::mergeTemplate(const Page &templatePage, std::vector<std::shared_ptr<Layer>> &target)
{
    const CT_PageArea &from = templatePage.area;
    const unsigned named = templatePage.areaBoxesRead;
    if (named & Physical)
        area.setPhysicalBox(from.getPhysicalBox());
    if (named & Application)
        area.setApplicationBox(from.getApplicationBox());
    if (named & ContentArea)
        area.setContentBox(from.getContentBox());
    if (named & Bleed)
        area.setBleedBox(from.getBleedBox());
    areaBoxesRead |= named;

    const PageContent &read = *templatePage.parsed;
    const std::vector<std::shared_ptr<Layer>> &layers = read.content.getLayers();
    // Only the pointers are copied: the layer objects stay shared with the template page and with
    // other pages that merge it, so they must not be changed through one page.
    target.insert(target.end(), layers.begin(), layers.end());
    PageContent &own = ownContent();
    own.templates.insert(own.templates.end(), read.templates.begin(), read.templates.end());
    own.pageResList.insert(own.pageResList.end(), read.pageResList.begin(), read.pageResList.end());
    own.actions.insert(own.actions.end(), read.actions.begin(), read.actions.end());
}

bool Page::xmlAnalyzer(const pugi::xml_node &documentNode)
{
    const pugi::xml_node page = documentNode.child(element::Name("Page").c_str());
    if (!page)
        return false;
    bool recognised = false;
    for (pugi::xml_node child = page.first_child(); child; child = child.next_sibling()) {
        if (named(child, "ofd:Area"))
            fromArea(child);
        else if (named(child, "ofd:Content"))
            fromContent(child);
        else if (named(child, "ofd:Template"))
            fromTemplate(child);
        else if (named(child, "ofd:PageRes"))
            fromPageRes(child);
        else if (named(child, "ofd:Actions"))
            fromActions(child);
        else
            continue;
        // The readers' own answers are dropped: a known element counts even when its reader
        // returned false. False therefore means no page element, or none of these children in it.
        recognised = true;
    }
    return recognised;
}

bool Page::fromArea(const pugi::xml_node &element)
{
    const auto box = [&element](const char *name) {
        return ST_Box(getEleText(element, name), " ");
    };
    // The bit records that the element is present, not that its text made a usable box;
    // mergeTemplate later copies whatever was read for it.
    const auto names = [&element, this](const char *name, AreaBox bit) {
        const bool present = element.child(element::Name(name).c_str());
        if (present)
            areaBoxesRead |= bit;
        return present;
    };
    if (names("PhysicalBox", Physical))
        area.setPhysicalBox(box("PhysicalBox"));
    if (names("ApplicationBox", Application))
        area.setApplicationBox(box("ApplicationBox"));
    if (names("ContentBox", ContentArea))
        area.setContentBox(box("ContentBox"));
    if (names("BleedBox", Bleed))
        area.setBleedBox(box("BleedBox"));
    return true;
}

bool Page::fromContent(const pugi::xml_node &element)
{
    const element::Name layerName("Layer");
    // Layers keep their order in the XML, and a second content element adds its layers after those
    // of the first.
    for (pugi::xml_node layer = element.child(layerName.c_str()); layer; layer = layer.next_sibling(layerName.c_str()))
        ownContent().content.addLayer(readLayer(layer));
    return true;
}

bool Page::fromTemplate(const pugi::xml_node &element)
{
    Template reference;
    // A missing or non-numeric attribute gives ID 0, and the reference is still kept.
    reference.setTemplateID(ST_TID(static_cast<unsigned long long>(element.attribute("TemplateID").as_int(0))));
    reference.setZOrder(readZOrder(element.attribute("ZOrder").value()));
    ownContent().templates.push_back(reference);
    return true;
}

bool Page::fromPageRes(const pugi::xml_node &element)
{
    // An element without text adds an empty location rather than being skipped.
    ownContent().pageResList.push_back(ST_Loc(element.text().get()));
    return true;
}

bool Page::fromActions(const pugi::xml_node &element)
{
    return NavigationReader::readActionList(element, ownContent().actions);
}

// This reader and those below only forward: they count no elements and set no flag of the page, so
// the limit on a page's elements is not applied to what is read through them directly.
std::shared_ptr<Layer> Page::readLayer(const pugi::xml_node &element)
{
    return PageObjectReader::readLayer(element);
}

bool Page::readPageBlock(CT_PageBlock *block, const pugi::xml_node &element)
{
    return PageObjectReader::readPageBlock(block, element);
}

bool Page::readCommObject(CT_GraphicUnit *unit, const pugi::xml_node &element)
{
    return PageObjectReader::readCommObject(unit, element);
}

bool Page::readTextObject(CT_Text *text, const pugi::xml_node &element)
{
    return PageObjectReader::readTextObject(text, element);
}

bool Page::readPathObject(CT_Path *path, const pugi::xml_node &element)
{
    return PageObjectReader::readPathObject(path, element);
}

bool Page::readImageObject(CT_Image *image, const pugi::xml_node &element)
{
    return PageObjectReader::readImageObject(image, element);
}

bool Page::readCompositeObject(CT_Composite *composite, const pugi::xml_node &element)
{
    return PageObjectReader::readCompositeObject(composite, element);
}

bool Page::readPageBlockObject(CT_PageBlock *block, const pugi::xml_node &element)
{
    return PageObjectReader::readPageBlockObject(block, element);
}

}  // namespace ofd
