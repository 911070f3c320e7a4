#pragma once
// Page content: a page block is an ordered list of page objects, each with a tag naming its type; a layer is
// a page block with a type and a drawing parameter; Content is a page's list of layers.
//
// Ownership: every page object, nested block and layer is held by std::shared_ptr. A block owns its objects
// (together with anyone who copies a pointer out), so a page's whole tree is released with its content.

#include <memory>
#include <utility>
#include <vector>

#include "basicStructure/CT_Base.h"
#include "basicStructure/WithID.h"

namespace ofd {

// What an entry's object is: CT_Text, CT_Path, CT_Image, CT_Composite, a nested CT_PageBlock or a nested
// CT_Layer.
enum class PageBlockType : int { Text = 0, Path = 1, Image = 2, Composite = 3, PageBlock = 4, Layer = 5 };

class CT_PageBlock : public CT_Base {
public:
    using Entry = std::pair<PageBlockType, std::shared_ptr<CT_Base>>;

    CT_PageBlock() = default;

    // Appends the object under its tag. A null object, or one that is not of the tag's type, is refused
    // (false, logged), so walkers may rely on the tag. Tags outside the table are kept; walkers skip them.
    bool addPageBlock(PageBlockType type, std::shared_ptr<CT_Base> object);
    // Room for this many objects, for a reader that knows how many it will add.
    void reserveObjects(size_t count) { objects.reserve(count); }
    // In document order.
    const std::vector<Entry> &getPageBlocks() const { return objects; }

    // The entry's object as T; null when it is not one.
    template <typename T>
    static std::shared_ptr<T> objectAs(const Entry &entry)
    {
        return std::dynamic_pointer_cast<T>(entry.second);
    }

private:
    std::vector<Entry> objects;
};

// Body, background, foreground or custom; the page reader stores the attribute's integer unchanged.
enum class LayerType : int { Body = 0, Background = 1, Foreground = 2, Custom = 3 };

class CT_Layer : public CT_PageBlock {
public:
    CT_Layer() = default;
    void setType(LayerType type) { Type = type; }
    LayerType getType() const { return Type; }
    // The drawing parameter for the layer's objects; 0 for none.
    void setDrawParam(ST_TID id) { DrawParam = id; }
    ST_TID getDrawParam() const { return DrawParam; }

private:
    LayerType Type = LayerType::Body;
    ST_TID DrawParam;
};

// A layer of a page's content, with the ID the page reader reads from "ID".
class Layer : public WithID<CT_Layer> {};

class Content {
public:
    // Appends the layer (a layer without an ID is logged but kept); a null layer is ignored.
    void addLayer(std::shared_ptr<Layer> layer);
    const std::vector<std::shared_ptr<Layer>> &getLayers() const { return layers; }
    size_t getLayersCount() const { return layers.size(); }
    // The layer at index, shared; null when index is past the last layer.
    std::shared_ptr<Layer> getLayerByIndex(unsigned long index) const;

private:
    std::vector<std::shared_ptr<Layer>> layers;
};

}  // namespace ofd
