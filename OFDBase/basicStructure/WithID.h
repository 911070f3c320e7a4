#pragma once
// The objects that carry an ID of their own beside their CT_ base (resource entries and page layers): the
// readers set it from the "ID" attribute and every lookup compares it, while the inherited ObjID stays 0.
// setID/getID here hide the base's, which reach the ObjID.

#include "basicStructure/ST_Base.h"

namespace ofd {

template <typename Base>
class WithID : public Base {
public:
    using Base::Base;
    void setID(const ST_TID &id) { ID = id; }
    ST_TID getID() const { return ID; }

private:
    ST_TID ID;
};

}  // namespace ofd
