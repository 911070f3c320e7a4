#pragma once
// A destination: a page and a view of it (a point and zoom, or a fitting mode).

#include <string>

#include "basicStructure/CT_Base.h"

namespace ofd {

namespace Dest {

enum class Type : int { None = -1, XYZ = 0, Fit = 1, FitH = 2, FitV = 3, FitR = 4 };

// Exact label lookup; -1 for any other text.
Type getDestLabelToType(const std::string &label);
// The label; "" for a value outside the table.
std::string getDestTypeToLabel(Type type);

}  // namespace Dest

class CT_Dest : public CT_Base {
public:
    CT_Dest() = default;
    CT_Dest(const Dest::Type &type, const ST_TID &pageID, double left, double top, double right, double bottom,
            double zoom);

    void setType(Dest::Type type) { Type = type; }
    Dest::Type getType() const { return Type; }
    void setPageID(ST_TID pageID) { PageID = pageID; }
    ST_TID getPageID() const { return PageID; }
    void setLeft(double value) { Left = value; }
    double getLeft() const { return Left; }
    void setTop(double value) { Top = value; }
    double getTop() const { return Top; }
    void setRight(double value) { Right = value; }
    double getRight() const { return Right; }
    void setBottom(double value) { Bottom = value; }
    double getBottom() const { return Bottom; }
    void setZoom(double value) { Zoom = value; }
    double getZoom() const { return Zoom; }

private:
    Dest::Type Type = Dest::Type::None;
    ST_TID PageID;  // the target page's ID in the document root
    double Left = 0;
    double Top = 0;
    double Right = 0;
    double Bottom = 0;
    double Zoom = 0;
};

}  // namespace ofd
