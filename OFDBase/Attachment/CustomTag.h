#pragma once
// One entry of a document's custom tag list: a tag file that indexes the document's content by a namespace,
// with the location of its schema. Kept, not acted on.

#include <string>

#include "basicStructure/ST_Loc.h"

namespace ofd {

class CustomTag {
public:
    CustomTag() = default;

    void setTypeID(const std::string &typeId) { TypeID = typeId; }
    std::string getTypeID() const { return TypeID; }
    void setNameSpace(const std::string &nameSpace) { NameSpace = nameSpace; }
    std::string getNameSpace() const { return NameSpace; }
    void setSchemaLoc(const ST_Loc &loc) { SchemaLoc = loc; }
    ST_Loc getSchemaLoc() const { return SchemaLoc; }
    void setFileLoc(const ST_Loc &loc) { FileLoc = loc; }
    ST_Loc getFileLoc() const { return FileLoc; }

private:
    std::string TypeID;
    std::string NameSpace;
    ST_Loc SchemaLoc;
    ST_Loc FileLoc;
};

}  // namespace ofd
