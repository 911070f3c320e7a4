#pragma once
// The boxes of a page area; getBox picks the one that applies.

#include "basicStructure/CT_Base.h"
#include "basicStructure/ST_Box.h"

namespace ofd {

class CT_PageArea : public CT_Base {
public:
    CT_PageArea() = default;
    // Sets the PhysicalBox only.
    CT_PageArea(double x, double y, double width, double height);

    void setPhysicalBox(const ST_Box &box) { PhysicalBox = box; }
    void setPhysicalBox(double x, double y, double width, double height) { PhysicalBox = ST_Box(x, y, width, height); }
    ST_Box getPhysicalBox() const { return PhysicalBox; }
    void setApplicationBox(const ST_Box &box) { ApplicationBox = box; }
    void setApplicationBox(double x, double y, double width, double height) { ApplicationBox = ST_Box(x, y, width, height); }
    ST_Box getApplicationBox() const { return ApplicationBox; }
    void setContentBox(const ST_Box &box) { ContentBox = box; }
    void setContentBox(double x, double y, double width, double height) { ContentBox = ST_Box(x, y, width, height); }
    ST_Box getContentBox() const { return ContentBox; }
    void setBleedBox(const ST_Box &box) { BleedBox = box; }
    void setBleedBox(double x, double y, double width, double height) { BleedBox = ST_Box(x, y, width, height); }
    ST_Box getBleedBox() const { return BleedBox; }

    // The PhysicalBox when it is set, else the ApplicationBox when set, else the ContentBox (even when that
    // is all zero). The BleedBox is never chosen.
    ST_Box getBox() const;

private:
    ST_Box PhysicalBox;
    ST_Box ApplicationBox;
    ST_Box ContentBox;
    ST_Box BleedBox;
};

}  // namespace ofd
