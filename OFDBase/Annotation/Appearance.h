#pragma once
// What an annotation draws: page objects, like a page block, placed at the annotation's box on the page.
// The renderer shifts the objects to the box's corner unless the box is all zero.

#include "basicStructure/CT_PageBlock.h"
#include "basicStructure/ST_Box.h"

namespace ofd {

class Appearance : public CT_PageBlock {
public:
    Appearance() = default;
    explicit Appearance(const ST_Box &boundary) : Boundary(boundary) {}

    // In millimetres on the page.
    void setBoundary(const ST_Box &boundary) { Boundary = boundary; }
    ST_Box getBoundary() const { return Boundary; }

private:
    ST_Box Boundary;
};

}  // namespace ofd
