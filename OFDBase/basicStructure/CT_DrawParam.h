#pragma once
// A drawing parameter: line attributes and fill and stroke colours that page objects and layers name by ID.
// A parameter may name a parent (Relative) whose values fill the ones it leaves unset (relativeTo).

#include "basicStructure/CT_Color.h"
#include "basicStructure/CT_GraphicUnit.h"
#include "basicStructure/WithID.h"

namespace ofd {

class CT_DrawParam : public CT_Base {
public:
    CT_DrawParam() = default;

    void setID(ST_TID id) { ObjID = id; }
    ST_TID getID() const { return ObjID; }
    void setRelative(ST_TID id) { Relative = id; }
    ST_TID getRelative() const { return Relative; }
    // 0 means not given: the getter then reports 0.353.
    void setLineWidth(double width) { LineWidth = width; }
    double getLineWidth() const { return LineWidth == 0 ? 0.353 : LineWidth; }
    void setJoin(GraphicUnit::Join join) { Join = join; }
    GraphicUnit::Join getJoin() const { return Join; }
    void setCap(GraphicUnit::Cap cap) { Cap = cap; }
    GraphicUnit::Cap getCap() const { return Cap; }
    void setDashOffset(double offset) { DashOffset = offset; }
    double getDashOffset() const { return DashOffset; }
    void setDashPattern(ST_Array pattern) { DashPattern = std::move(pattern); }
    ST_Array getDashPattern() const { return DashPattern; }
    // 0 means not given: the getter then reports 3.528.
    void setMiterLimit(double limit) { MiterLimit = limit; }
    double getMiterLimit() const { return MiterLimit == 0 ? 3.528 : MiterLimit; }
    void setFillColor(CT_Color color) { FillColor = std::move(color); }
    CT_Color getFillColor() const { return FillColor; }
    void setStrokeColor(CT_Color color) { StrokeColor = std::move(color); }
    CT_Color getStrokeColor() const { return StrokeColor; }
    const CT_Color &fillColorRef() const { return FillColor; }
    const CT_Color &strokeColorRef() const { return StrokeColor; }

    // Called on the parent: fills the child's Cap and Join when -1, its colours when null, its DashOffset
    // when 0 and its DashPattern when empty, from this parameter. LineWidth, MiterLimit and Relative are
    // never inherited, and the parent's own parent is not followed. Returns the child.
    CT_DrawParam &relativeTo(CT_DrawParam &child) const;
    // Takes every value this parameter leaves unset from the parent, line width and miter limit included:
    // how a parameter inherits from its Relative parent when drawing.
    void completeFrom(const CT_DrawParam &parent);
    // Whether a width or a limit was given (a reader stores 0 for a missing one).
    bool givesLineWidth() const { return LineWidth > 0; }
    bool givesMiterLimit() const { return MiterLimit > 0; }

private:
    ST_TID Relative;
    double LineWidth = 0.353;
    GraphicUnit::Join Join = GraphicUnit::Join::Miter;
    GraphicUnit::Cap Cap = GraphicUnit::Cap::Butt;
    double DashOffset = 0;
    ST_Array DashPattern;
    double MiterLimit = 3.528;
    CT_Color FillColor;
    CT_Color StrokeColor;
};

// A drawing parameter as a resource file lists it; ID is the resource ID (the ObjID stays 0).
class DrawParam : public WithID<CT_DrawParam> {};

}  // namespace ofd
