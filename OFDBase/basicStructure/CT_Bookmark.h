#pragma once
// A named bookmark: a name and a destination.

#include <string>

#include "basicStructure/CT_Dest.h"

namespace ofd {

class CT_Bookmark : public CT_Base {
public:
    CT_Bookmark() = default;
    void setName(const std::string &name) { Name = name; }
    std::string getName() const { return Name; }
    void setDest(const CT_Dest &dest) { Dest = dest; }
    CT_Dest getDest() const { return Dest; }

private:
    std::string Name;
    CT_Dest Dest;
};

class Bookmark : public CT_Bookmark {
public:
    Bookmark() = default;
};

}  // namespace ofd
