#include "Document/Page.h"

#include <algorithm>

#include "Content/PageObjectReader.h"
#include "Document/Document.h"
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

}  // namespace

Page::Page(OFDFileHandler *handler, Document *document)
    : fileHandler(handler), ownerDocument(document), textContainer(std::make_unique<TextPage>(this))
{
}

Page::~Page() = default;

bool Page::admitElements(const std::string &text)
{
    // Every element starts with "<" and a name; end tags, comments and declarations are not elements.
    size_t elements = 0;
    for (size_t at = text.find('<'); at != std::string::npos; at = text.find('<', at + 1)) {
        const char next = at + 1 < text.size() ? text[at + 1] : '\0';
        if (next != '/' && next != '!' && next != '?')
            ++elements;
    }
    heldElements += elements;
    if (heldElements <= kMaxPageElements)
        return true;
    LOG_CRIT << "page " << id.value << " holds " << heldElements << " elements, more than the " << kMaxPageElements
             << " a page may hold: it is left empty";
    return false;
}

bool Page::loadStream(const std::string &text)
{
    if (!admitElements(text)) {
        unreadable = true;
        return false;
    }
    bool result = xmlObject::loadStream(text);
    if (!parseResult())
        unreadable = true;
    if (result) {
        LOG_INFO << "load page succ";
        result = loadTemplateStream();
    }
    // Everything is read into the page's objects: the parsed tree would only double the page's memory.
    document.reset();
    return result;
}

bool Page::loadTemplateStream()
{
    bool result = false;
    const std::vector<Template> references = templates;
    const std::vector<std::shared_ptr<Layer>> ownLayers = content.getLayers();
    std::vector<std::shared_ptr<Layer>> background, foreground;
    bool merged = false;
    for (const Template &reference : references) {
        const std::string text = fetchTemplatePage(reference);
        if (text.empty())
            continue;
        if (!admitElements(text)) {
            content = Content();
            return false;
        }
        const size_t before = content.getLayersCount();
        // The template page is read into this page: its layers, area boxes, resources and actions join it.
        result = xmlObject::loadStream(text);
        const std::vector<std::shared_ptr<Layer>> &all = content.getLayers();
        auto &target = reference.getZOrder() == ZOrder::Foreground ? foreground : background;
        target.insert(target.end(), all.begin() + static_cast<std::ptrdiff_t>(std::min(before, all.size())),
                      all.end());
        merged = merged || all.size() > before;
        if (result)
            LOG_INFO << "load template page succ";
    }
    if (merged) {
        // Background templates first (in reference order), then the page's own layers, then foreground ones.
        background.insert(background.end(), ownLayers.begin(), ownLayers.end());
        background.insert(background.end(), foreground.begin(), foreground.end());
        Content ordered;
        for (const std::shared_ptr<Layer> &layer : background)
            ordered.addLayer(layer);
        content = ordered;
    }
    return result;
}

std::string Page::fetchTemplatePage(const Template &reference) const
{
    if (ownerDocument == nullptr)
        return std::string();
    ST_Loc location;
    if (!ownerDocument->getPageTemplateLocByCommonData(reference.getTemplateID(), location) || !location.isValid())
        return std::string();
    return ownerDocument->fetchPart(location);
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
        recognised = true;
    }
    return recognised;
}

bool Page::fromArea(const pugi::xml_node &element)
{
    const auto box = [&element](const char *name) {
        return ST_Box(getEleText(element, name), " ");
    };
    if (element.child(element::Name("PhysicalBox").c_str()))
        area.setPhysicalBox(box("PhysicalBox"));
    if (element.child(element::Name("ApplicationBox").c_str()))
        area.setApplicationBox(box("ApplicationBox"));
    if (element.child(element::Name("ContentBox").c_str()))
        area.setContentBox(box("ContentBox"));
    if (element.child(element::Name("BleedBox").c_str()))
        area.setBleedBox(box("BleedBox"));
    return true;
}

bool Page::fromContent(const pugi::xml_node &element)
{
    const element::Name layerName("Layer");
    for (pugi::xml_node layer = element.child(layerName.c_str()); layer; layer = layer.next_sibling(layerName.c_str()))
        content.addLayer(readLayer(layer));
    return true;
}

bool Page::fromTemplate(const pugi::xml_node &element)
{
    Template reference;
    reference.setTemplateID(ST_TID(static_cast<unsigned long long>(element.attribute("TemplateID").as_int(0))));
    reference.setZOrder(readZOrder(element.attribute("ZOrder").value()));
    templates.push_back(reference);
    return true;
}

bool Page::fromPageRes(const pugi::xml_node &element)
{
    pageResList.push_back(ST_Loc(element.text().get()));
    return true;
}

bool Page::fromActions(const pugi::xml_node &element)
{
    return NavigationReader::readActionList(element, actions);
}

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
