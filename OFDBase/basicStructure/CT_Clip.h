#pragma once
// The clip of a page object: areas that each hold a clipping path with its drawing parameter and
// transformation. Clipping paths are shared: copies of an area or a clip reach the same path object.

#include <memory>
#include <vector>

#include "basicStructure/CT_Base.h"
#include "basicStructure/ST_Array.h"

namespace ofd {

class CT_Path;

struct Area {
    ST_TID drawParam;                // 0 when none
    ST_Array ctm;                    // six numbers, empty when none
    std::shared_ptr<CT_Path> path;   // the clipping path, or null; its Boundary origin and CTM place it
    // Whether the object's own CTM also applies to the area (TransFlag="true"); otherwise the area is
    // placed in the object's Boundary space only.
    bool transFlag = false;
};

class CT_Clip : public CT_Base {
public:
    CT_Clip() = default;
    // Appends a copy of the record; the path is shared, not copied.
    void addArea(Area area) { areas.push_back(std::move(area)); }
    std::vector<Area> getAreas() const { return areas; }

private:
    std::vector<Area> areas;
};

}  // namespace ofd
