#pragma once
// A colour: component values in a colour space, optionally an index into the colour space's palette, and an
// opacity. Colours are plain values held by drawing parameters, page objects and annotation borders.

#include <memory>
#include <vector>

#include "basicStructure/CT_Base.h"
#include "basicStructure/ST_Array.h"

namespace ofd {

// Base of the colour clusters (shadings and patterns) a colour may carry. No reader makes one yet.
class ColorClusterType {
public:
    virtual ~ColorClusterType() = default;
};

class CT_Color : public CT_Base {
public:
    CT_Color() = default;
    // The defaults, then setColor(cluster).
    explicit CT_Color(std::shared_ptr<ColorClusterType> cluster);
    // These component values with Index 0 (not -1).
    explicit CT_Color(ST_Array value);

    // Appends a cluster; a null one changes nothing. getColor gives the first, or null.
    void setColor(std::shared_ptr<ColorClusterType> cluster);
    std::shared_ptr<ColorClusterType> getColor() const;

    void setValue(ST_Array value) { Value = std::move(value); }
    ST_Array getValue() const { return Value; }
    void setIndex(int index) { Index = index; }
    int getIndex() const { return Index; }
    void setColorSpace(ST_TID colorSpace) { ColorSpace = colorSpace; }
    ST_TID getColorSpace() const { return ColorSpace; }
    void setAlpha(int alpha) { Alpha = alpha; }
    int getAlpha() const { return Alpha; }

    // No component values (Index, ColorSpace and Alpha are not looked at).
    bool isNull() const { return Value.size() == 0; }
    // Says which colour to use: component values or a palette index.
    bool isGiven() const { return !isNull() || Index >= 0; }

    static CT_Color rgb(int r, int g, int b);
    // rgb(values[0], values[1], values[2]); a null pointer gives the default colour.
    static CT_Color rgb(const int *values);

private:
    ST_Array Value;
    int Index = -1;  // -1: no palette index
    ST_TID ColorSpace;
    int Alpha = 255;
    std::vector<std::shared_ptr<ColorClusterType>> clusters;
};

}  // namespace ofd
