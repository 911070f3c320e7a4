#pragma once
// One entry of a document's annotation list: a page and the location of its annotation file.

#include "basicStructure/ST_Base.h"
#include "basicStructure/ST_Loc.h"

namespace ofd {

class AnnotationPage {
public:
    AnnotationPage() = default;

    void setPageID(const ST_TID &id) { PageID = id; }
    ST_TID getPageID() const { return PageID; }
    void setFileLoc(const ST_Loc &loc) { FileLoc = loc; }
    ST_Loc getFileLoc() const { return FileLoc; }

private:
    ST_TID PageID;
    ST_Loc FileLoc;
};

}  // namespace ofd
