#pragma once
// Root of the data classes of the OFD object model, holding the object's "ID" where it has one.

#include "basicStructure/ST_Base.h"

namespace ofd {

class CT_Base {
public:
    CT_Base() = default;
    virtual ~CT_Base() = default;
    CT_Base(const CT_Base &) = default;
    CT_Base &operator=(const CT_Base &) = default;

    void setObjID(const ST_TID &id) { ObjID = id; }
    void setObjID(long id) { ObjID = ST_TID(static_cast<unsigned long long>(id)); }
    ST_TID getObjID() const { return ObjID; }

protected:
    ST_TID ObjID;
};

}  // namespace ofd
