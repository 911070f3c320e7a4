#pragma once
// One entry of a document body's version list: its identifier, its position in the list, whether it is the
// current version, and where its description file is.

#include "basicStructure/ST_Loc.h"

namespace ofd {

class Version {
public:
    void setID(unsigned long long id) { ID = id; }
    unsigned long long getID() const { return ID; }
    void setIndex(int index) { Index = index; }
    int getIndex() const { return Index; }
    void setCurrent(bool current) { Current = current; }
    bool getCurrent() const { return Current; }
    void setBaseLoc(const ST_Loc &location) { BaseLoc = location; }
    ST_Loc getBaseLoc() const { return BaseLoc; }

private:
    unsigned long long ID = 0;
    int Index = 0;
    bool Current = false;
    ST_Loc BaseLoc;
};

}  // namespace ofd
