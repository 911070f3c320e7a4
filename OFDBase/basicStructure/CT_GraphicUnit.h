#pragma once
// The attributes every page object (text, path, image, composite) shares: boundary, name, visibility,
// transformation, drawing parameter, line attributes, opacity, actions and clips.

#include <string>
#include <vector>

#include "basicStructure/CT_Action.h"
#include "basicStructure/CT_Clip.h"
#include "basicStructure/SeldomSet.h"
#include "basicStructure/ST_Box.h"

namespace ofd {

namespace GraphicUnit {

// -1 in a drawing parameter means "not given".
enum class Join : int { Unknown = -1, Miter = 0, Round = 1, Bevel = 2 };
enum class Cap : int { Unknown = -1, Butt = 0, Round = 1, Square = 2 };

// Exact label lookups; -1 for any other text. The reverse gives "" for a value outside the table.
Join GetGraphicUnitLabelToJoin(const std::string &label);
std::string GetGraphicUnitJoinToLabel(Join join);
Cap GetGraphicLabelToCap(const std::string &label);
std::string GetGraphicCapToLabel(Cap cap);

}  // namespace GraphicUnit

class CT_GraphicUnit : public CT_Base {
public:
    CT_GraphicUnit() = default;

    void setBoundary(ST_Box box) { Boundary = box; }
    void setBoundary(double x, double y, double width, double height) { Boundary = ST_Box(x, y, width, height); }
    const ST_Box &getBoundary() const { return Boundary; }
    void setGraphicName(std::string name) { extras.edit().GraphicName = std::move(name); }
    std::string getGraphicName() const { return extras.get().GraphicName; }
    void setVisible(bool visible) { Visible = visible; }
    bool getVisible() const { return Visible; }
    void setCTM(ST_Array ctm) { CTM = std::move(ctm); }
    const ST_Array &getCTM() const { return CTM; }
    void setDrawParam(ST_TID id) { DrawParam = id; }
    ST_TID getDrawParam() const { return DrawParam; }
    void setLineWidth(double width) { LineWidth = width; }
    double getLineWidth() const { return LineWidth; }
    void setCap(GraphicUnit::Cap cap) { Cap = cap; }
    GraphicUnit::Cap getCap() const { return Cap; }
    void setJoin(GraphicUnit::Join join) { Join = join; }
    GraphicUnit::Join getJoin() const { return Join; }
    void setMiterLimit(double limit) { MiterLimit = limit; }
    double getMiterLimit() const { return MiterLimit; }
    void setDashOffset(double offset) { DashOffset = offset; }
    double getDashOffset() const { return DashOffset; }
    void setDashPattern(ST_Array pattern) { DashPattern = std::move(pattern); }
    const ST_Array &getDashPattern() const { return DashPattern; }
    // A value outside 0 to 255 stores 255 (opaque).
    void setAlpha(int alpha) { Alpha = alpha >= 0 && alpha <= 255 ? alpha : 255; }
    int getAlpha() const { return Alpha; }
    // Both append a copy; they do not replace the list.
    void setActions(CT_Action action) { extras.edit().Actions.push_back(std::move(action)); }
    std::vector<CT_Action> getActions() const { return extras.get().Actions; }
    void setClips(CT_Clip clip) { extras.edit().Clips.push_back(std::move(clip)); }
    std::vector<CT_Clip> getClips() const { return extras.get().Clips; }

private:
    // What few objects have, kept apart so that a page of many objects stays small.
    struct Extras {
        std::string GraphicName;
        std::vector<CT_Action> Actions;
        std::vector<CT_Clip> Clips;
    };

    ST_Box Boundary;
    ST_Array CTM;  // any number of tokens
    ST_TID DrawParam;
    double LineWidth = 0.353;
    double MiterLimit = 4.234;
    double DashOffset = 0;
    ST_Array DashPattern;
    SeldomSet<Extras> extras;
    GraphicUnit::Cap Cap = GraphicUnit::Cap::Butt;
    GraphicUnit::Join Join = GraphicUnit::Join::Miter;
    int Alpha = 255;
    bool Visible = true;
};

}  // namespace ofd
