/*
 * Holds the resource IDs and the border of an image object, on top of the attributes it inherits
 * from CT_GraphicUnit. The values are only stored: nothing here looks up a resource or checks a
 * range.
 */
#pragma once
// An image object: places an image resource in its boundary, optionally with a border.

#include "basicStructure/CT_Color.h"
#include "basicStructure/CT_GraphicUnit.h"

namespace ofd {

// A plain value that owns its dash pattern and colour, so copying an image copies its border as
// well.
class Border {
public:
    void setLineWidth(double width) { LineWidth = width; }
    double getLineWidth() const { return LineWidth; }
    void setHorizonalCornerRadius(double radius) { HorizonalCornerRadius = radius; }
    double getHorizonalCornerRadius() const { return HorizonalCornerRadius; }
    void setVerticalCornerRadius(double radius) { VerticalCornerRadius = radius; }
    double getVerticalCornerRadius() const { return VerticalCornerRadius; }
    void setDashOffset(double offset) { DashOffset = offset; }
    double getDashOffset() const { return DashOffset; }
    void setDashPattern(ST_Array pattern) { DashPattern = std::move(pattern); }
    ST_Array getDashPattern() const { return DashPattern; }
    void setBorderColor(CT_Color color) { BorderColor = std::move(color); }
    CT_Color getBorderColor() const { return BorderColor; }

private:
    // Since this is the starting width, a width of 0.353 does not show that a border was ever set.
    double LineWidth = 0.353;
    double HorizonalCornerRadius = 0;
    double VerticalCornerRadius = 0;
    double DashOffset = 0;
    ST_Array DashPattern;
    CT_Color BorderColor;
};

class CT_Image : public CT_GraphicUnit {
public:
    CT_Image() = default;

    // IDs of multimedia resources: the picture, a substitute and a mask; 0 for none.
    void setResourceID(ST_TID id) { ResourceID = id; }
    ST_TID getResourceID() const { return ResourceID; }
    void setSubstitution(ST_TID id) { Substitution = id; }
    ST_TID getSubstitution() const { return Substitution; }
    void setImageMask(ST_TID id) { ImageMask = id; }
    ST_TID getImageMask() const { return ImageMask; }
    // Replaces the whole border, not single attributes.
    void setBorder(Border border) { ImageBorder = std::move(border); }
    // Returns a copy: to alter one attribute, change the copy and pass it back to setBorder.
    Border getBorder() const { return ImageBorder; }

private:
    ST_TID ResourceID;
    ST_TID Substitution;
    ST_TID ImageMask;
    Border ImageBorder;
};

}  // namespace ofd
