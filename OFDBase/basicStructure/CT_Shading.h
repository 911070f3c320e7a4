#pragma once
// The colour clusters a fill or stroke colour may carry in place of a plain colour: axial and radial
// shadings (colours blended along an axis or between two circles) and tiled patterns (a cell of page
// content repeated over the area). Coordinates are in the space of the object being painted.

#include <memory>
#include <string>
#include <vector>

#include "basicStructure/CT_Color.h"
#include "basicStructure/ST_Array.h"

namespace ofd {

class CT_PageBlock;

// One colour of a shading at a place along it, 0 to 1; Position below 0 when not given (the places of such
// segments are spread evenly between their neighbours).
struct ShadingSegment {
    double position = -1;
    CT_Color color;
};

class CT_Shading : public ColorClusterType {
public:
    enum class MapType { Direct, Repeat, Reflect };

    MapType mapType = MapType::Direct;
    double mapUnit = 0;  // the length one run of the colours covers when they repeat or reflect
    // Whether colour continues past the start and past the end: Extend 1 for the start, 2 for the end, 3 both.
    bool extendStart = false;
    bool extendEnd = false;
    double startX = 0, startY = 0, endX = 0, endY = 0;
    std::vector<ShadingSegment> segments;
};

class CT_AxialShd : public CT_Shading {};

class CT_RadialShd : public CT_Shading {
public:
    double startRadius = 0;
    double endRadius = 0;
    double eccentricity = 0;  // ellipses are drawn as circles
    double angle = 0;
};

class CT_Pattern : public ColorClusterType {
public:
    enum class Reflect { Normal, Row, Column, RowAndColumn };

    double width = 0;   // the cell
    double height = 0;
    double xStep = 0;   // the distance between cells; 0 means the cell's own size
    double yStep = 0;
    Reflect reflect = Reflect::Normal;
    bool relativeToPage = false;  // cells start at the page's origin rather than the object's
    ST_Array ctm;
    // The cell's page objects; null until the page reader fills it (colours of drawing parameters have none).
    std::shared_ptr<CT_PageBlock> cellContent;
};

}  // namespace ofd
