#pragma once
// A document's annotation list: for each page, where its annotation file is. A page's annotation files are
// read when the page is first drawn (loadPageFiles), each file once for every page that names it. A file
// counts toward the elements its page may hold, like the page's content part: one that does not fit is not
// parsed.

#include <functional>
#include <map>
#include <set>
#include <memory>
#include <string>
#include <vector>

#include "Annotation/AnnotationPage.h"
#include "Annotation/AnnotationSources.h"
#include "Annotation/PageAnnot.h"
#include "basicStructure/xmlObject.h"
#include "package/ZipArchive.h"

namespace ofd {

class Annotations : public xmlObject {
public:
    // Neither is owned; the document holds this reader (the engine passes its file handler and itself).
    Annotations(PackageSource *package, PageAnnotKeeper *document);

    enum class Outcome { Whole, LeftOut, Stopped };
    // Loads the annotation files the list names for that page into the document's page annotation map (a
    // later file of the same page replaces an earlier one), held for the page of that number: pages may share
    // an ID, and each holds the files for itself. Files are read once. The page may hold `room`
    // more elements: a file past what is left, or one the document's bound refuses, is left out (LeftOut).
    // stop is asked while a file is read: once it says true, the page keeps what was read of that file and
    // the files after it are not read (Stopped); the file is read again for the next page that names it.
    // aborted (may be empty) is asked between the pieces a file inflates in: once it says true, the file's
    // reading ends there, nothing of it kept (Stopped).
    Outcome loadPageFiles(const ST_TID &pageId, int pageNumber, size_t room, const std::function<bool()> &stop,
                          const std::function<bool()> &aborted = {});
    // Lets go of what the page of that ID and number holds, when the document lets go of the page's content:
    // a file no other page still holds gives back what it took from the document's bound, and is read again
    // when next asked for. Those holding a file keep what they hold. True when another page of that ID still
    // holds one of its files (its entry in the page annotation map is then still in use).
    bool letGoOfPage(const ST_TID &pageId, int pageNumber);
    // Reads the "ofd:Annotations" element's "ofd:Page" children. Always true.
    bool xmlAnalyzer(const pugi::xml_node &root) override;
    // Loading again adds to what was read.
    void destory() override {}

    void addPage(std::shared_ptr<AnnotationPage> page);
    const std::vector<std::shared_ptr<AnnotationPage>> &getPages() const { return pages; }
    // The first entry of that page; null when there is none. The list keeps it.
    AnnotationPage *getByPageId(const ST_TID &pageId) const;

private:
    // The package entry of a page's annotation file (PackageLocator::resolveInFolder in the "Annots" folder),
    // found once and kept: the entry of that name, else the name under the document's "Annots" folder when that
    // is an entry, else the first entry containing it, else the name itself when it already starts at a
    // document's "Annots" folder, else the name under that folder. False when `gate` stopped the search.
    bool resolvePageFile(const AnnotationPage &page, const ZipArchive::SearchGate &gate, std::string &path);

    struct PageFile {
        std::shared_ptr<PageAnnot> annot;  // null: missing, empty, refused or not read yet
        size_t elements = 0;
        PartWeight charged;                // what it took from the document's bound
        std::set<int> holders;             // the numbers of the pages that keep it
        bool settled = false;  // read whole, found missing or empty, or refused by the document's bound
        bool stopped = false;  // read in part
    };
    // Reads the file unless it holds more than room elements; then only its count is known.
    PageFile readPageFile(const std::string &path, size_t room, const std::function<bool()> &stop,
                          const std::function<bool()> &aborted) const;

    PackageSource *package;
    PageAnnotKeeper *document;
    std::vector<std::shared_ptr<AnnotationPage>> pages;
    // The files asked for so far by entry name.
    std::map<std::string, PageFile> filesRead;
    // The entry each page's file was found at.
    std::map<const AnnotationPage *, std::string> located;
};

}  // namespace ofd
