#pragma once
// A document's annotation list: for each page, where its annotation file is. Loading the list also loads
// every page's annotation file into the document's page annotation map.

#include <memory>
#include <string>
#include <vector>

#include "Annotation/AnnotationPage.h"
#include "Annotation/AnnotationSources.h"
#include "Annotation/PageAnnot.h"
#include "basicStructure/xmlObject.h"

namespace ofd {

class Annotations : public xmlObject {
public:
    // Neither is owned; the document holds this reader (the engine passes its file handler and itself).
    Annotations(PackageSource *package, PageAnnotKeeper *document);

    // Parses the list, then loads every page's annotation file into the document's page annotation map
    // (a later file of the same page replaces an earlier one). The list's answer: false for an empty text.
    bool loadStream(const std::string &text) override;
    // Reads the "ofd:Annotations" element's "ofd:Page" children. Always true.
    bool xmlAnalyzer(const pugi::xml_node &root) override;
    // Loading again adds to what was read.
    void destory() override {}

    void addPage(std::shared_ptr<AnnotationPage> page);
    const std::vector<std::shared_ptr<AnnotationPage>> &getPages() const { return pages; }
    // The first entry of that page; null when there is none. The list keeps it.
    AnnotationPage *getByPageId(const ST_TID &pageId) const;

private:
    // The package entry of a page's annotation file: the entry of that name, else the first entry containing
    // it, else the name itself when it already starts at a document's "Annots" folder, else the name under
    // the document's "Annots" folder.
    std::string resolvePageFile(const ST_Loc &location) const;
    void loadPageFiles();

    PackageSource *package;
    PageAnnotKeeper *document;
    std::vector<std::shared_ptr<AnnotationPage>> pages;
};

}  // namespace ofd
