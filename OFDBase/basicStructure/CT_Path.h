#pragma once
// A path object: an outline in abbreviated path syntax that is stroked and optionally filled.

#include <string_view>
#include <utility>
#include <vector>

#include "basicStructure/CT_Color.h"
#include "basicStructure/CT_GraphicUnit.h"
#include "basicStructure/SeldomSet.h"

namespace ofd {

// The fill rule of a path. None: the "Rule" attribute is missing or names no rule; such paths fill by the
// non-zero rule.
enum class Rule : int { None = -1, NonZero = 0, EvenOdd = 1 };

// The rule a "Rule" attribute names, in any letter case: "NonZero", or "Even-Odd" as the format writes it
// ("EvenOdd", without the hyphen, is read the same way); None for anything else.
Rule ruleOfLabel(std::string_view label);

class CT_Path : public CT_GraphicUnit {
public:
    CT_Path() = default;

    void setStroke(bool stroke) { Stroke = stroke; }
    bool getStroke() const { return Stroke; }
    void setFill(bool fill) { Fill = fill; }
    bool getFill() const { return Fill; }
    void setRule(Rule rule) { FillRule = rule; }
    Rule getRule() const { return FillRule; }
    void setStrokeColor(CT_Color color) { StrokeColor.set(std::move(color)); }
    const CT_Color &getStrokeColor() const { return StrokeColor.get(); }
    void setFillColor(CT_Color color) { FillColor.set(std::move(color)); }
    const CT_Color &getFillColor() const { return FillColor.get(); }
    // The bytes of the path text as read, without a terminating zero.
    void setAbbreviatedData(std::vector<char> data) { PathData = std::move(data); }
    const std::vector<char> &getAbbreviatedData() const { return PathData; }

private:
    bool Stroke = true;
    bool Fill = false;
    Rule FillRule = Rule::NonZero;
    // Most paths take their colours from a drawing parameter or the defaults.
    SeldomSet<CT_Color> StrokeColor;
    SeldomSet<CT_Color> FillColor;
    std::vector<char> PathData;
};

}  // namespace ofd
