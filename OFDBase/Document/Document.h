#pragma once
// One document of a package: its root part (Document.xml), the common data with the resource files and
// template pages, and its pages. The open reads the root part only: the page list and the common data. Each
// page's content part and its template pages are read the first time something needs the page (a render,
// its size, its text), the resource files the first time a page looks a resource up, a page's annotation
// files the first time it is drawn (a render, a thumbnail, a print), and its text the first time it is asked
// for, on the asking thread, within that operation's control and a budget of the page's own. What is read is
// kept while it fits the document's model bound; when a part does not fit, the pages used least recently are
// let go of (PageStore, makeRoom) and read again when next needed, so that the bound limits what is held at
// once and not which pages can be shown. A page asked only its size once the document holds half its bound,
// or past the first thousand such pages, is measured and let go of at once (pageSize). A page that fails or
// runs out of its budget is unreadable alone. It answers IDocument for the workspace; the services beyond the
// pages (outline tree, attachments, text pages, metadata, permissions) are in DocumentServices.cpp.
//
// Threads: reading a page or its text, and letting go of it, takes the document's reading lock, so any number
// of threads may ask for pages. A page's content and text never change once read; whoever uses them holds
// them (holdContent, holdText) and needs no lock, also when the document lets go of the page meanwhile.

#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "Annotation/Annotations.h"
#include "Annotation/PageAnnot.h"
#include "Attachment/CT_Attachment.h"
#include "Attachment/CT_Extension.h"
#include "Attachment/CustomTag.h"
#include "Document/PageStore.h"
#include "Document/SharedParts.h"
#include "IDocument.h"
#include "LargePages.h"
#include "Navigation/OutlineText.h"
#include "basicStructure/CT_Action.h"
#include "basicStructure/CT_Bookmark.h"
#include "basicStructure/CT_CommonData.h"
#include "basicStructure/CT_Outline.h"
#include "basicStructure/CT_Permission.h"
#include "basicStructure/CT_VPreferences.h"
#include "basicStructure/ST_Loc.h"
#include "basicStructure/xmlObject.h"
#include "package/ZipArchive.h"

namespace ofd {

class DocBody;
class OFDFileHandler;
class OperationBudget;
class Page;
class RenderControl;
class TextPage;
struct PageContent;

class Document : public xmlObject, public IDocument, public PageAnnotKeeper {
public:
    explicit Document(OFDFileHandler *handler);
    ~Document() override;

    // The body of the package root that names this document; not owned. Set before parsing.
    void setDocBody(DocBody *body);
    DocBody *getDocBody() const { return docBody; }

    // Reads the root part's text, its outline taken out as it was read (OutlineSplitter) and the rest weighed
    // against the model bound; the outline is read from its places when first asked for (see getOutlines).
    bool readRoot(largepages::Text rest, OutlineText outline);
    // readRoot for a text not weighed yet.
    bool loadStream(const std::string &text) override;
    // Reads the root part: false when it has no "ofd:Document" element.
    bool xmlAnalyzer(const pugi::xml_node &documentNode) override;
    void destory() override {}
    bool fromCommonData(const pugi::xml_node &root);
    // The page list: false, with an error in the log, for a list of more than kMaxPages entries, one whose
    // page objects do not fit the model bound, or one the open's time ends.
    bool fromPages(const pugi::xml_node &root);
    // The most pages a document may list. The longest real documents hold some ten thousand pages; a list
    // past this is refused, so that a root part of a few megabytes cannot make millions of page objects.
    static constexpr size_t kMaxPages = 100000;
    // What each page of the list is charged to the model bound when the list is read: its object, held for
    // as long as the document is open whether the page is read or not.
    static size_t pageEntryBytes();
    // The navigation and attached parts of the root (DocumentNavigation.cpp), read after the pages.
    bool fromOutlines(const pugi::xml_node &root);
    bool fromPermission(const pugi::xml_node &root);
    // The actions of owner (the document root, a page, an outline entry) into target.
    bool fromAction(const pugi::xml_node &owner, std::vector<std::shared_ptr<Action>> &target);
    bool fromActions(const pugi::xml_node &root);
    bool fromVPreferences(const pugi::xml_node &root);
    bool fromBookmarks(const pugi::xml_node &root);
    bool fromAnnotations(const pugi::xml_node &root);
    bool fromAttachments(const pugi::xml_node &root);
    bool fromCustomTags(const pugi::xml_node &root);
    bool fromExtensions(const pugi::xml_node &root);

    CommonData *getCommonData() { return &commonData; }
    OFDFileHandler *getFileHandler() const { return fileHandler; }
    const std::vector<std::shared_ptr<Page>> &getPages() const { return pages; }
    // The location the page list writes for the page of that number (Page::getBaseLoc); empty for a number
    // outside the list.
    ST_Loc pageLocation(int pageNo) const;
    // The folder holding the root part ("Doc_0" for "Doc_0/Document.xml"); "" at the package's top.
    std::string getRootPagePath() const override;
    void keepPageAnnot(const ST_TID &pageId, std::shared_ptr<PageAnnot> annot) override;
    // The content location of the (first) template page with that ID, looked up in the index made when the
    // template pages were read: a page naming thousands of templates does not walk the list for each.
    // False for ID 0 or an unknown ID.
    bool getPageTemplateLocByCommonData(const ST_TID &id, ST_Loc &loc);
    // The template page a page's reference names, read once for every page that names it, within the budget
    // (may be null) of the operation reading the page; null when the reference names no part or the package
    // holds no such part, and when the budget's caller aborts first: a template given up so is not remembered,
    // and is read again for the next page that names it. A part the package holds that cannot be read (or is
    // empty) is lost: logged at WARN once, and every page naming it is unreadable.
    const TemplatePart *templatePart(const Template &reference, OperationBudget *budget = nullptr);
    // The elements the document's parts hold together, each part counted once, and what their model is
    // estimated to take (SharedParts::weigh).
    size_t parsedElements() const { return sharedParts.admittedElements(); }
    size_t modelBytes() const { return sharedParts.admittedBytes(); }
    // Reads the resource files the common data names unless they are read already, whatever thread asks (a
    // page looking a resource up, a page's text), within the asker's control (may be null) and a page budget
    // of their own. Each is weighed against the document's bound as it inflates, and its reading hears the
    // control between pieces (of the inflating, of the parse, of a long number list); one that fails or does
    // not fit is left out, one the budget's time cuts is kept as far as it was read, each with a line in the
    // log. False when the control was aborted first: the files read whole before are kept, the one being read
    // is given up, and the next asker reads on from it.
    bool readResources(RenderControl *control = nullptr);
    // Reads the page's content part and its template pages unless they are read already, within the control
    // (may be null) and a page budget. False only when the control was aborted first: the page is then left
    // to be read when next needed. A page that fails or runs out of its budget is read (unreadable, with
    // what could be read) and says why in the log.
    bool readPage(Page &page, RenderControl *control);
    // The page's size: its area's once its content is read, or the size it kept when let go of. For a page
    // not read yet: while the document holds less than half its model bound, the first kPagesKeptForSize pages
    // asked so are read (readPage) and kept; past that its size is found without keeping what its content part
    // holds: the page-size reader asks every page's size, and a long document's pages would otherwise all stay
    // read for their sizes alone, spending the bound that the pages shown need and faulting in memory for
    // each. The part is then parsed into a stand-in page that is let go of at once (its template pages are
    // kept, as for any page), once per page. The document's page area for a page whose reading the control
    // aborts (found again when next asked); a page whose part cannot be read takes it as a read page does.
    QSizeF pageSize(Page &page, RenderControl *control);
    // How many pages read for their size alone are kept: the first ones, which are shown first.
    static constexpr size_t kPagesKeptForSize = 1000;
    // Reads the page (readPage) and then its annotation files unless they are read already, within the
    // control and a page budget of their own; a file past the elements the page may still hold, or past the
    // document's bound, is left out, and one the budget cuts is read in part: the page is then drawn without
    // what is missing, as one that cannot be read whole. The page's annotation file; null when it has none,
    // or when the control was aborted (they are then read again when next asked).
    std::shared_ptr<PageAnnot> readAnnotations(Page &page, RenderControl *control);
    // Extracts the page's text unless it is extracted already (reading the page first), within the control
    // and a text budget; pages showing one content part share one text. False only when aborted first.
    bool readText(Page &page, RenderControl *control);
    // The page's content, read first (readPage), for the caller to hold; null when the control was aborted
    // first.
    std::shared_ptr<PageContent> holdContent(Page &page, RenderControl *control);
    // The page's text container, extracted first (readText; left as it is when the control is aborted first),
    // for the caller to hold.
    std::shared_ptr<TextPage> holdText(Page &page, RenderControl *control);
    // The page's text when it is extracted and kept; null otherwise, or when another thread is reading a page
    // (it never waits: for the window's thread).
    std::shared_ptr<TextPage> textIfRead(const Page &page) const;
    // Lets go of the page contents used least recently, none of whose pages is being read, until a part of
    // that weight fits the bound; false when it still does not, or when another thread is reading a page
    // (nothing waits for room).
    bool makeRoom(const PartWeight &weight);
    // How many pages' content parts have been read, and how many texts extracted, so far.
    size_t pagesRead() const { return contentReads.load(); }
    // How many pages' sizes were found without keeping their content (pageSize).
    size_t sizesFoundWithoutContent() const { return sizesFoundUnread.load(); }
    size_t textsRead() const { return textReads.load(); }
    // How many page contents were let go of to make room for others (makeRoom).
    size_t contentsLetGo() const { return contentsLetGoCount.load(); }

    // The package entry a location in one of this document's parts means into `path`: the entry of that name,
    // else the location inside the document's folder when that is an entry, else the first entry containing
    // it, else the location inside the document's folder. False, with `path` empty, when `gate` stopped the
    // search through the entry names (it goes on for the next asker).
    bool resolvePartPath(const ST_Loc &location, const ZipArchive::SearchGate &gate, std::string &path) const;
    // Weighs a part the document reads (path names it in the log) and takes its cost from the document's model
    // bound; false, with a line in the log, when it does not fit. Any thread may ask.
    bool admitPart(std::string_view text, const std::string &path);
    // The same for a part weighed already.
    bool admitPart(const PartWeight &weight, const std::string &path) override;
    void releasePart(const PartWeight &weight) override { sharedParts.release(weight); }

    // What the navigation and attached parts held. The outline and the attachment, custom tag and extension
    // lists are read when first asked (once, whatever thread asks), the rest while the root part is read. The
    // outline is read from the root part again within the asking operation's control (the handler's): when that
    // is aborted first, the outline is empty this time and read again when next asked.
    const std::vector<std::shared_ptr<Outline>> &getOutlines() const;
    bool outlineIsRead() const;
    const CT_Permission &getPermissionRecord() const { return permission; }
    const std::vector<std::shared_ptr<Action>> &getActions() const { return actions; }
    const CT_VPreferences &getVPreferences() const { return vPreferences; }
    const std::vector<std::shared_ptr<Bookmark>> &getBookmarks() const { return bookmarks; }
    // Page ID -> that page's annotation file, for the pages drawn so far.
    PageAnnotMap getPageAnnots() const;
    std::vector<std::shared_ptr<Attachment>> &getAttachments();
    std::vector<std::shared_ptr<Extension>> &getExtensions();
    std::vector<std::shared_ptr<CustomTag>> &getCustomTags();

    // IDocument
    int getPageCount() const override;
    IPage *findPageByNo(int pageNo) override;
    bool isEncrypted() const override { return false; }
    BookmarkNode *getBookmarkNode() override;
    std::vector<AttachmentNode *> &getAttachmentNodes() override;
    std::vector<std::shared_ptr<ITextContainer>> getTextPages() const override;
    std::vector<std::shared_ptr<ITextContainer>> getTextPages(int start, int count) const override;
    bool stampValidator(const std::string &, const std::string &) override { return false; }
    std::vector<SignatureStatusInfo> stampValidator() const override;
    StampCheck stampCheck() const override;
    std::vector<int> unreadablePages() const override;
    // The common page area: a page without a size of its own takes it.
    QSizeF unreadPageSize() const override;
    bool createSign() override { return false; }
    MetaProperies getMeta() const override;
    DocPermission getPermission() const override;

    // Appends one node per entry below parent, at level, and the entries' children below them.
    void outlineToBookmark(BookmarkNode *parent, const std::vector<std::shared_ptr<Outline>> &entries, int level);

private:
    // A resource file the common data names, in the order it names them.
    struct ResourceFile {
        enum class Kind { Public, Document } kind;
        std::string path;  // the package entry, found when the file is read
        ST_Loc location;   // as written
    };
    // Notes the resource files named by the common data's children called elementName.
    void nameResourceFiles(const pugi::xml_node &commonDataElement, const char *elementName, ResourceFile::Kind kind);
    // Reads the resource file at `index` within the budget and keeps it in the common data, unless an earlier
    // one is the same entry; false only when the budget's control was aborted first (nothing of it is then kept).
    bool readResourceFile(size_t index, OperationBudget &budget);
    // The file at path parsed into a new resource file as it inflates, within the budget; null, with read
    // saying why, when it does not load.
    void readTemplatePages(const pugi::xml_node &commonDataElement);
    // The entry the page's location means into `path` (resolvePartPath), resolved once and kept on the page:
    // its size and its reading each need it, and a location found only inside the entry names costs a search.
    // False, with `path` empty, when `gate` stopped the search (it is resolved again when next asked).
    bool locatePage(Page &page, const ZipArchive::SearchGate &gate, std::string &path) const;
    // Reads a page's content part within the budget; false when the budget's control was aborted (what was
    // read is given up).
    bool loadPageContent(Page &page, OperationBudget &budget);
    // Finds and loads one list part into its reader, logging the outcome under kind. Its search inside the entry
    // names goes on while `gate` lets it; without one, while the open has time. The part's read stops when
    // `budget` (when given) is aborted, else when the open is out of time.
    bool loadListPart(const ST_Loc &location, xmlObject &reader, const char *kind,
                      const ZipArchive::SearchGate &gate = {}, OperationBudget *budget = nullptr);

    // How reading a part for the model ended.
    enum class PartRead {
        Read,          // read whole and admitted to the document's bound
        Missing,       // missing, empty or damaged
        OverBound,     // it would bring the model past the bound
        OverElements,  // it holds more than the elements asked for (read in part, not admitted)
        OutOfTime,     // the open's processor time was spent first
        Aborted,       // the caller of the operation reading it aborted first
    };
    // Reads the part at path whole for the model, weighed as it inflates: the read stops as soon as the part
    // would not fit what is left of the document's bound or would hold more than maxElements, and for a part
    // of the open (openTimed) once the open's time is spent, and once the caller of the operation whose budget
    // (may be null) it is read within aborts, so that no refused part is inflated whole and an abort is heard
    // between pieces. A part read whole is admitted to the bound.
    template <typename Text>
    PartRead readModelPart(const std::string &path, Text &text, PartWeight &weight, size_t maxElements,
                           bool openTimed, OperationBudget *budget = nullptr);
    // Parses the part at path into `part` as it inflates, a piece at a time, weighed as readModelPart weighs
    // it, so that the text is never held whole: the parse hears the budget between pieces. A part read whole
    // and parsed is admitted to the bound (Read); `part` holds nothing to keep otherwise.
    PartRead parseArrivingPart(const std::string &path, xmlObject &part, PartWeight &weight, OperationBudget &budget);
    // Says in the log that the part at path would bring the model past the document's bound.
    static void logOverBound(const std::string &path);
    // Lets go of a kept content part's pages and gives back what it took from the bound (under reading).
    void letGo(PageStore::Entry &entry);
    // Lets go of what the page holds of its annotation files (under reading): they are read again when it is
    // next drawn.
    void letGoOfAnnotations(Page &page);

    // Where the parts read on first ask are, and whether they have been read.
    struct Deferred {
        OutlineText outline;  // taken out of the root part's text, read again when asked for
        bool outlineRead = false;
        std::mutex outlineReading;
        ST_Loc attachments, customTags, extensions;
        bool attachmentsRead = false;  // whole: a read its asker aborted is made again at the next ask
        std::mutex attachmentsReading;
        std::once_flag customTagsRead, extensionsRead;
    };

    OFDFileHandler *fileHandler;  // not owned
    DocBody *docBody = nullptr;   // not owned
    std::string rootFolder;       // the folder of the body's root part (getRootPagePath)
    // Held while a page or its text is read; recursive, as a page's reading may ask for what it reads.
    mutable std::recursive_mutex reading;
    std::atomic<size_t> contentReads{0};
    std::atomic<size_t> sizesFoundUnread{0};
    size_t pagesKeptForSize = 0;  // read and kept by pageSize (guarded by reading)
    std::atomic<size_t> textReads{0};
    std::atomic<size_t> contentsLetGoCount{0};
    // The page contents read and kept, in the order of their last use (guarded by reading).
    PageStore store;
    // The page whose text was extracted for each content part read (guarded by reading).
    std::map<const PageContent *, TextPage *> textExtractors;
    CommonData commonData;
    std::unordered_map<unsigned long long, size_t> templatesByID;  // where each ID's first template page is
    // Public files first, then document files; read by readResources, those before resourceFilesRead already.
    std::vector<ResourceFile> resourceFiles;
    std::mutex resourcesReading;  // held while they are read
    size_t resourceFilesRead = 0;
    std::atomic<bool> resourcesRead{false};
    std::vector<std::shared_ptr<Page>> pages;
    // Every page's location as the list writes it, one after another, and where each ends: a long list makes
    // no string for each of its pages.
    largepages::Text pageLocations;
    std::vector<std::uint32_t> pageLocationEnds;
    SharedParts sharedParts;
    CT_Permission permission;
    mutable std::vector<std::shared_ptr<Outline>> outlines;
    mutable Deferred deferred;
    std::vector<std::shared_ptr<Action>> actions;
    CT_VPreferences vPreferences;
    std::vector<std::shared_ptr<Bookmark>> bookmarks;
    Annotations annotations;
    PageAnnotMap pageAnnots;
    std::vector<std::shared_ptr<Attachment>> attachments;
    std::vector<std::shared_ptr<Extension>> extensions;
    std::vector<std::shared_ptr<CustomTag>> customTags;
    BookmarkNode bookmarkRoot;
    // Page ID -> number of the first page with that ID, made when the outline tree is first built.
    std::unordered_map<unsigned long long, int> pageNumbers;
    std::vector<AttachmentNode *> attachmentNodes;
};

}  // namespace ofd
