#pragma once
// One page of a document: its entry in the document root (ID, content location) and everything its content
// part holds: the page area, the layers with their page objects, the template references, the page's
// resource locations and its actions. The templates' content is merged into the page when it loads:
// background templates under the page's own layers, foreground templates over them. Pages that name the
// same content part share what it holds (PageContent); each keeps its own number, area and text container.
//
// A page of a document is read when first needed (Document::readPage): whatever asks for its content, area,
// size, image or text has it read first, on the asking thread, within the file's operation control or the
// render's own. The document may let go of a page's content and text again to make room for other pages
// (letGoOfContent): whoever uses them holds them (heldContent, getTextPage) for as long as it does. A page
// made without a document (a template page, an annotation appearance) is read by whoever makes it.
//
// The page also answers IPage: its size, a rendered image, its text container and the mapping between a
// displayed page and page millimetres through the display matrix (PageServices.cpp).

#include <atomic>
#include <memory>
#include <optional>

#include <QSizeF>
#include <string>
#include <string_view>
#include <vector>

#include <QTransform>

#include "IPage.h"
#include "LargePages.h"
#include "Render/RenderGeometry.h"
#include "basicStructure/CT_Action.h"
#include "basicStructure/CT_CommonData.h"
#include "basicStructure/CT_PageArea.h"
#include "basicStructure/CT_PageBlock.h"
#include "basicStructure/ST_Loc.h"
#include "basicStructure/xmlObject.h"

namespace ofd {

class CT_Composite;
class CT_GraphicUnit;
class CT_Image;
class CT_Path;
class CT_Text;
class Document;
class OFDFileHandler;
class OperationBudget;
class PageAnnot;
class RenderControl;
class TextPage;

// What a page's content part holds beyond its area, its template pages merged: read once and shared by every
// page that names the same part, so it is never changed once the document has opened.
struct PageContent {
    std::vector<Template> templates;
    std::vector<ST_Loc> pageResList;
    std::vector<std::shared_ptr<Action>> actions;
    Content content;
};

class Page : public xmlObject, public IPage {
public:
    // The most XML elements one page may hold, its template pages included. The densest real pages (maps,
    // technical drawings) hold a few hundred thousand; a page beyond this is refused and stays empty, with
    // an error in the log, so that a crafted page of millions of tiny objects cannot exhaust memory. The
    // elements are counted in the text, before it is parsed. The whole document has its own bound
    // (SharedParts::kMaxModelBytes).
    static constexpr size_t kMaxPageElements = 2000000;

    // Either pointer may be null (a page made only to read objects, e.g. annotation appearances).
    Page(OFDFileHandler *handler, Document *document);
    ~Page() override;

    // How many more elements the page may hold beside those of the parts read so far.
    size_t elementRoom() const { return heldElements < kMaxPageElements ? kMaxPageElements - heldElements : 0; }

    // Parses a content part, then merges the page's template pages. True only when the last template page
    // found was merged: a page without templates answers false although its own content loaded.
    bool loadStream(const std::string &text) override;
    // The same, for a text of which the elements are already counted; the text is parsed where it lies, or a
    // large one in pieces that hear the thread's reading stop (PageObjectReader::ScopedStop) between them. Its
    // template pages are read within the budget (may be null) of the operation reading the page: once that is
    // aborted, the page merges none and answers false.
    bool loadCounted(largepages::Text text, size_t elements, OperationBudget *budget = nullptr);
    // Takes what another page read from the same content part: both pages then share its objects.
    void shareContentOf(const Page &reader);
    // What its content part holds, read first when it is not (under the document's reading lock, or for a page
    // without a document).
    const std::shared_ptr<PageContent> &sharedContent() const
    {
        ensureContent();
        return parsed;
    }
    // The same for any thread, held by the caller for as long as it uses it (Document::holdContent); null when
    // the control (may be null) was aborted before it was read.
    std::shared_ptr<PageContent> heldContent(RenderControl *control) const;
    // The page's part is missing, empty, too large or not well-formed XML, or its reading ran out of its
    // budget, or one of its annotation files was left out: the page shows only what could be read of it.
    // Known once the page is read.
    bool isUnreadable() const
    {
        return unreadable.load(std::memory_order_acquire) || annotationsLeftOut.load(std::memory_order_acquire);
    }
    void setUnreadable() { unreadable.store(true, std::memory_order_release); }
    // Pages sharing its content part do not share this: their annotation files are their own.
    void setAnnotationsLeftOut() { annotationsLeftOut.store(true, std::memory_order_release); }
    // Has the page read unless it is read already (Document::readPage); false when the control was aborted
    // before it was. A page without a document is always read.
    bool ensureContent(RenderControl *control) const;
    // The same within the file's operation control.
    bool ensureContent() const;
    // The page's annotation file, read the first time a drawing of the page asks (Document::readAnnotations);
    // null when it has none, or when the control (may be null) was aborted before it was read.
    std::shared_ptr<PageAnnot> annotations(RenderControl *control) const;
    // What the document's reading records (under its reading lock).
    bool contentIsRead() const { return contentRead.load(std::memory_order_acquire); }
    void markContentRead() { contentRead.store(true, std::memory_order_release); }
    bool annotationsAreRead() const { return annotationsRead.load(std::memory_order_acquire); }
    void markAnnotationsRead() { annotationsRead.store(true, std::memory_order_release); }
    // Its annotation files were let go of with its content: they are read again when it is next drawn.
    void forgetAnnotations()
    {
        annotationsLeftOut.store(false, std::memory_order_release);
        annotationsRead.store(false, std::memory_order_release);
    }
    bool contentIsBeingRead() const { return beingRead; }
    void setBeingRead(bool reading) { beingRead = reading; }
    // Gives up what a reading cut short by its caller read, so that the page is read again, whole.
    void forgetContent();
    // The content the page reads into, made its own first: until then it shows the empty content every page
    // not read shares (a long document's open makes a page object for every entry, and most are never read).
    // Under the document's reading lock, or for a page without a document.
    PageContent &ownContent();
    // Lets go of the page's content and text to make room for other pages (the document's page store, under
    // its reading lock): its size is kept, and it is read again when next needed. Those holding its content
    // or text keep what they hold.
    void letGoOfContent();
    // Readings of the page under way that its content must outlast (under the document's reading lock).
    bool isInUse() const { return beingRead || uses > 0; }
    void beginUse() { ++uses; }
    void endUse() { --uses; }
    // The elements of a content part: every "<" that starts an element, counted in the text before it is parsed.
    static size_t countElements(std::string_view text);
    // Merges the page's template pages, each read once for the whole document, within the budget (may be null).
    bool loadTemplateStream(OperationBudget *budget);
    // Reads a template page's part on its own: the template references it holds are kept, not followed.
    bool loadTemplatePage(const std::string &text);
    bool xmlAnalyzer(const pugi::xml_node &documentNode) override;
    void destory() override {}

    bool fromArea(const pugi::xml_node &area);
    bool fromContent(const pugi::xml_node &content);
    bool fromTemplate(const pugi::xml_node &reference);
    bool fromPageRes(const pugi::xml_node &pageRes);
    bool fromActions(const pugi::xml_node &actions);

    // Page object readers (they use no state of the page).
    std::shared_ptr<Layer> readLayer(const pugi::xml_node &element);
    bool readPageBlock(CT_PageBlock *block, const pugi::xml_node &element);
    bool readCommObject(CT_GraphicUnit *unit, const pugi::xml_node &element);
    bool readTextObject(CT_Text *text, const pugi::xml_node &element);
    bool readPathObject(CT_Path *path, const pugi::xml_node &element);
    bool readImageObject(CT_Image *image, const pugi::xml_node &element);
    bool readCompositeObject(CT_Composite *composite, const pugi::xml_node &element);
    bool readPageBlockObject(CT_PageBlock *block, const pugi::xml_node &element);

    void setID(const ST_TID &pageID) { id = pageID; }
    ST_TID getID() const { return id; }
    // A page of a document has the location its document's page list writes; one without a document, the
    // one set here.
    void setBaseLoc(ST_Loc location) { baseLoc = std::move(location); }
    ST_Loc getBaseLoc() const;
    // The package entry its location means, once the document has resolved it (Document::locatePage); both
    // under the document's reading lock.
    const std::optional<std::string> &partPath() const { return locatedPart; }
    void keepPartPath(std::string path) { locatedPart = std::move(path); }
    void setArea(const CT_PageArea &pageArea) { area = pageArea; }
    CT_PageArea getArea() const
    {
        ensureContent();
        return area;
    }
    void addTemplate(const Template &reference) { ownContent().templates.push_back(reference); }
    void setTemplate(const Template &reference) { ownContent().templates.push_back(reference); }
    std::vector<Template> getTemplates() const
    {
        ensureContent();
        return parsed->templates;
    }
    void addPageRes(const ST_Loc &location) { ownContent().pageResList.push_back(location); }
    std::vector<ST_Loc> getPageResList() const
    {
        ensureContent();
        return parsed->pageResList;
    }
    void setContent(const Content &layers) { ownContent().content = layers; }
    // The page's content, read first when it is not; for a page without a document, or under the document's
    // reading lock (anyone else holds heldContent).
    Content *getContent()
    {
        ensureContent();
        return &ownContent().content;
    }
    const Content *getContent() const
    {
        ensureContent();
        return &parsed->content;
    }
    void addAction(std::shared_ptr<Action> action) { ownContent().actions.push_back(std::move(action)); }
    std::vector<std::shared_ptr<Action>> &getActions()
    {
        ensureContent();
        return ownContent().actions;
    }
    OFDFileHandler *getFileHandler() const { return fileHandler; }
    Document *getDocument() const { return ownerDocument; }
    // The document numbers its pages once, by their index; the text container takes the same number.
    void setCurPageNo(int pageNo);
    // The page's text, extracted first (within the file's operation control) when it is not; held by the
    // caller for as long as it uses it.
    std::shared_ptr<TextPage> textPage() const;
    // The page's text container as it is, extracted or not (under the document's reading lock); made when
    // first asked for.
    const std::shared_ptr<TextPage> &textPageAsRead() const;
    // Whether a text container is made (under the document's reading lock): a page never asked for its text
    // has none.
    bool hasTextPage() const { return textContainer != nullptr; }

    // Maps page millimetres to the device pixels of the page shown in rect, turned by rotate quarter turns
    // (taken modulo 4; 0 to 3 turn the page's top edge onto the top, left, bottom and right side of rect).
    // The rectangle is filled whatever its aspect ratio. Identity for an empty rectangle or a page without
    // size.
    QTransform getDisplayMatrix(const OFD_Rect &rect, int rotate) const;

    // IPage
    // The page's size in whole millimetres (cut toward zero), for callers that size images by it.
    QSize getPageSize() const override;
    // The page's size in millimetres as the document gives it.
    QSizeF exactPageSize() const;
    // The size its area gives (the document's common one when the area names none), as read so far.
    QSizeF sizeOfArea() const;
    // Its size found before its content was read (Document::pageSize), once found; both under the
    // document's reading lock. The area says it once the content is read.
    const std::optional<QSizeF> &sizeFoundUnread() const { return sizeWithoutContent; }
    void keepSizeFoundUnread(const QSizeF &size) { sizeWithoutContent = size; }
    int getCurPageNo() const override { return curPageNo; }
    QImage render(const QSize &size, const RenderOptions &options) override;
    // Stops at the page's work budget (marking the control incomplete) or when the control is aborted.
    QImage renderControlled(const QSize &size, const RenderOptions &options, RenderControl &control) override;
    bool renderOnPaper(QImage &paper, const RenderOptions &options, RenderControl &control) override;
    std::shared_ptr<ITextContainer> getTextPage() const override;
    std::shared_ptr<ITextContainer> getTextPageIfRead() const override;
    QPointF deviceToPage(int startX, int startY, int sizeX, int sizeY, int rotate, int deviceX,
                         int deviceY) override;
    QPoint pageToDevice(int startX, int startY, int sizeX, int sizeY, int rotate, double pageX,
                        double pageY) override;
    int getElementObjectTypeAtPoint(const QPoint &point) override;
    ILinkContainer *getLinkAtPoint(const QPointF &point) override;

private:
    // Which boxes the area elements read so far named: a template page's area replaces only those.
    enum AreaBox : unsigned { Physical = 1, Application = 2, ContentArea = 4, Bleed = 8 };

    std::atomic<bool> unreadable{false};
    std::atomic<bool> annotationsLeftOut{false};
    std::atomic<bool> contentRead{false};
    std::atomic<bool> annotationsRead{false};
    bool beingRead = false;  // guarded by the document's reading lock
    int uses = 0;            // the same
    unsigned areaBoxesRead = 0;
    // Adds the elements of a content part to heldElements; false, with an error in the log, when the page
    // would hold more than kMaxPageElements.
    bool admitElements(size_t elements);
    // Joins a template page read on its own to this page: its layers (kept aside in target for ordering),
    // the area boxes it names, its resources, template references and actions.
    void mergeTemplate(const Page &templatePage, std::vector<std::shared_ptr<Layer>> &target);

    OFDFileHandler *fileHandler;  // not owned
    Document *ownerDocument;      // not owned (the base's `document` is the parsed XML)
    int curPageNo = -1;
    size_t heldElements = 0;  // elements of the content parts read so far
    std::optional<QSizeF> sizeWithoutContent;  // guarded by the document's reading lock
    ST_TID id;
    ST_Loc baseLoc;
    std::optional<std::string> locatedPart;  // guarded by the document's reading lock
    CT_PageArea area;
    std::shared_ptr<PageContent> parsed;  // never null: the shared empty content until the page reads its own
    // Made when first asked for: a long document's page list makes a page object for every entry, and most
    // of them are never asked for their text.
    mutable std::shared_ptr<TextPage> textContainer;
};

}  // namespace ofd
