#pragma once
// The region of an action (where a click triggers it): areas made of a start point and drawing operations.
// Nothing draws regions or tests points against them; they print in the abbreviated path syntax.

#include <any>
#include <memory>
#include <string>
#include <vector>

#include "basicStructure/CT_Base.h"
#include "basicStructure/ST_Array.h"
#include "basicStructure/ST_Pos.h"

namespace ofd {

struct Move {
    std::string toString() const;
    ST_Pos Point1{0, 0};
};

struct Line {
    std::string toString() const;
    ST_Pos Point1{0, 0};
};

struct QuadraticBezier {
    std::string toString() const;
    ST_Pos Point1{0, 0};
    ST_Pos Point2{0, 0};
};

struct CubicBezier {
    std::string toString() const;
    ST_Pos Point1{0, 0};
    ST_Pos Point2{0, 0};
    ST_Pos Point3{0, 0};
};

struct Arc {
    // "A rx ry angle large sweep x y", the angle reduced modulo 360.
    std::string toString() const;
    bool SweepDirection = false;
    bool LargeArc = false;
    double RotationAngle = 0;  // degrees
    ST_Array EllipseSize;      // the two radii
    ST_Pos EndPoint{0, 0};
};

struct Close {
    // No text of its own.
    std::string toString() const { return std::string(); }
};

// A start point and its operations, each a std::shared_ptr to one of the records above (or a nullptr_t for
// an element that named no operator). Copies share the records.
class CT_Area {
public:
    CT_Area() = default;
    void setStart(const ST_Pos &start) { Start = start; }
    ST_Pos getStart() const { return Start; }
    void addOp(const std::any &operation) { operations.push_back(operation); }
    std::vector<std::any> &getOps() { return operations; }
    const std::vector<std::any> &getOps() const { return operations; }

private:
    ST_Pos Start{0, 0};
    std::vector<std::any> operations;
};

class CT_Region : public CT_Base {
public:
    CT_Region() = default;
    void addArea(const CT_Area &area) { areas.push_back(area); }
    std::vector<CT_Area> getAreas() const { return areas; }

private:
    std::vector<CT_Area> areas;
};

}  // namespace ofd
