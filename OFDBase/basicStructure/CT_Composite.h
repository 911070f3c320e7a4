#pragma once
// A composite object: places a composite graphic unit resource (CT_VectorG.h).

#include "basicStructure/CT_GraphicUnit.h"

namespace ofd {

class CT_Composite : public CT_GraphicUnit {
public:
    CT_Composite() = default;
    void setResourceID(ST_TID id) { ResourceID = id; }
    ST_TID getResourceID() const { return ResourceID; }

private:
    ST_TID ResourceID;
};

}  // namespace ofd
