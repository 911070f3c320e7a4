#pragma once
// A document's annotation list: for each page, where its annotation file is. Loading the list also loads
// every page's annotation file into the document's page annotation map.

#include <memory>
#include <vector>

#include "Annotation/AnnotationPage.h"
#include "Annotation/PageAnnot.h"
#include "basicStructure/xmlObject.h"

namespace ofd {

class OFDFileHandler;
class Document;

class Annotations : public xmlObject {
public:
    // Neither is owned; the document holds this reader.
    Annotations(OFDFileHandler *handler, Document *document);

    // Reads the "ofd:Annotations" element's "ofd:Page" children. Always true.
    bool xmlAnalyzer(const pugi::xml_node &root) override;
    // Loading again adds to what was read.
    void destory() override {}

    void addPage(std::shared_ptr<AnnotationPage> page);
    const std::vector<std::shared_ptr<AnnotationPage>> &getPages() const { return pages; }
    // The first entry of that page; null when there is none. The list keeps it.
    AnnotationPage *getByPageId(const ST_TID &pageId) const;

private:
    OFDFileHandler *handler;
    Document *document;
    std::vector<std::shared_ptr<AnnotationPage>> pages;
};

}  // namespace ofd
