#pragma once
// One document named by a package's "OFD.xml": its metadata, the location of its root part, its version list
// and the location of its signature list (empty when it has none).

#include <vector>

#include "basicStructure/CT_DocInfo.h"
#include "basicStructure/ST_Loc.h"
#include "basicStructure/Version.h"

namespace ofd {

class DocBody {
public:
    void setDocInfo(const CT_DocInfo &info) { docInfo = info; }
    CT_DocInfo getDocInfo() const { return docInfo; }
    void setDocRoot(const ST_Loc &location) { docRoot = location; }
    ST_Loc getDocRoot() const { return docRoot; }
    void setVersions(const std::vector<Version> &list)
    {
        if (&list != &versions)
            versions = list;
    }
    std::vector<Version> &getVersions() { return versions; }
    void setSignatures(const ST_Loc &location) { signatures = location; }
    ST_Loc getSignatures() const { return signatures; }
    std::string getQualifiedName() const { return "ofd:DocBody"; }

private:
    CT_DocInfo docInfo;
    ST_Loc docRoot;
    std::vector<Version> versions;
    ST_Loc signatures;
};

}  // namespace ofd
