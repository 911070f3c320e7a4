#pragma once
// A vector graphic resource: a page block drawn by composite objects at a given size. CompositeGraphicUnit
// is the resource file's form, with the ID composite objects name.

#include <memory>

#include "basicStructure/CT_PageBlock.h"
#include "basicStructure/WithID.h"

namespace ofd {

class CT_VectorG : public CT_Base {
public:
    CT_VectorG() = default;

    void setID(ST_TID id) { ObjID = id; }
    // In millimetres; a width of 0 is logged (and stored).
    void setWidth(double width);
    double getWidth() const { return Width; }
    void setHeight(double height) { Height = height; }
    double getHeight() const { return Height; }
    // IDs of image resources; 0 for none.
    void setThumbnail(ST_TID id) { Thumbnail = id; }
    ST_TID getThumbnail() const { return Thumbnail; }
    void setSubstitution(ST_TID id) { Substitution = id; }
    ST_TID getSubstitution() const { return Substitution; }
    // The graphic's page objects; copies of the graphic share the block.
    void setContent(std::shared_ptr<CT_PageBlock> block) { Content = std::move(block); }
    std::shared_ptr<CT_PageBlock> getContent() const { return Content; }

private:
    double Width = 0;
    double Height = 0;
    ST_TID Thumbnail;
    ST_TID Substitution;
    std::shared_ptr<CT_PageBlock> Content;
};

// A vector graphic as a resource file lists it; ID is the resource ID.
class CompositeGraphicUnit : public WithID<CT_VectorG> {};

}  // namespace ofd
