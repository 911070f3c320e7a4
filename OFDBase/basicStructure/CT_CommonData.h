#pragma once
// What all pages of a document share: the highest object ID, the default page area, the resource file
// locations, the template pages and the default colour space. CommonData adds the loaded resource files.

#include <memory>
#include <string>
#include <vector>

#include "basicStructure/CT_PageArea.h"
#include "basicStructure/ST_Loc.h"

namespace ofd {

// Loaded resource files (defined with the resource reader).
class PublicRes;
class DocumentRes;
class PageRes;

// Whether a template is drawn under or over the page's own content.
enum class ZOrder : int { Background = 0, Foreground = 1 };

class CT_TemplatePage : public CT_Base {
public:
    CT_TemplatePage() = default;
    // The ID pages name in their template references.
    void setID(ST_TID id) { ID = id; }
    ST_TID getID() const { return ID; }
    // The template page's content file.
    void setBaseLoc(ST_Loc location) { BaseLoc = std::move(location); }
    ST_Loc getBaseLoc() const { return BaseLoc; }
    void setZOrder(const ZOrder &order) { Order = order; }
    ZOrder getZOrder() const { return Order; }
    void setTemplatePageName(const std::string &name) { TemplatePageName = name; }
    std::string getTemplatePageName() const { return TemplatePageName; }

private:
    ST_TID ID;
    ST_Loc BaseLoc;
    ZOrder Order = ZOrder::Background;
    std::string TemplatePageName;
};

// A page's reference to a template page.
class Template {
public:
    void setTemplateID(const ST_TID &id) { TemplateID = id; }
    ST_TID getTemplateID() const { return TemplateID; }
    void setZOrder(const ZOrder &order) { Order = order; }
    ZOrder getZOrder() const { return Order; }

private:
    ST_TID TemplateID;
    ZOrder Order = ZOrder::Background;
};

class CT_CommonData : public CT_Base {
public:
    CT_CommonData() = default;

    void setMaxUnitID(ST_TID id) { MaxUnitID = id; }
    void setMaxUnitID(long id) { MaxUnitID = ST_TID(static_cast<unsigned long long>(id)); }
    ST_TID getMaxUnitID() const { return MaxUnitID; }
    void setPageArea(CT_PageArea area) { PageArea = std::move(area); }
    CT_PageArea getPageArea() const { return PageArea; }
    // Locations in document order; the same location added twice is kept twice.
    void addPublicRes(ST_Loc location) { PublicResLocs.push_back(std::move(location)); }
    std::vector<ST_Loc> &getPublicResList() { return PublicResLocs; }
    void addDocumentRes(ST_Loc location) { DocumentResLocs.push_back(std::move(location)); }
    std::vector<ST_Loc> &getDocumentResList() { return DocumentResLocs; }
    void addTemplatePage(CT_TemplatePage page) { TemplatePages.push_back(std::move(page)); }
    std::vector<CT_TemplatePage> &getTemplatePages() { return TemplatePages; }
    // The default colour space's ID; 0 for none.
    void setDefaultCS(ST_TID id) { DefaultCS = id; }
    ST_TID getDefaultCS() const { return DefaultCS; }

private:
    ST_TID MaxUnitID;
    CT_PageArea PageArea;
    std::vector<ST_Loc> PublicResLocs;
    std::vector<ST_Loc> DocumentResLocs;
    std::vector<CT_TemplatePage> TemplatePages;
    ST_TID DefaultCS;
};

// The common data with its loaded resource files, shared with anyone holding a pointer. Resource lookups
// search the document resource files first, then the public ones; page resource files are not searched.
class CommonData : public CT_CommonData {
public:
    CommonData() = default;

    // Each appends the file; a null pointer is ignored.
    void addPublicResPtr(std::shared_ptr<PublicRes> res);
    void addDocumentResPtr(std::shared_ptr<DocumentRes> res);
    void addPageResPtr(std::shared_ptr<PageRes> res);
    std::vector<std::shared_ptr<PublicRes>> &getPublicRess() { return PublicRess; }
    std::vector<std::shared_ptr<DocumentRes>> &getDocumentRess() { return DocumentRess; }
    std::vector<std::shared_ptr<PageRes>> &getPageRes() { return PageRess; }

private:
    std::vector<std::shared_ptr<PublicRes>> PublicRess;
    std::vector<std::shared_ptr<DocumentRes>> DocumentRess;
    std::vector<std::shared_ptr<PageRes>> PageRess;
};

}  // namespace ofd
