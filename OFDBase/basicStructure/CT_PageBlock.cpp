/*
 * Builds the page content tree: objects enter a block under a tag, and layers enter a page's
 * content. The tag is checked against the object's real type on entry, which lets later code cast
 * by tag.
 */
#include "basicStructure/CT_PageBlock.h"

#include "NanoLog.h"
#include "basicStructure/CT_Composite.h"
#include "basicStructure/CT_Image.h"
#include "basicStructure/CT_Path.h"
#include "basicStructure/CT_Text.h"

namespace ofd {
namespace {

// A CT_Layer also passes as PageBlock, because it derives from CT_PageBlock; a plain block does
// not pass as Layer.
bool matchesTag(PageBlockType type, const CT_Base *object)
{
    switch (type) {
    case PageBlockType::Text:
        return dynamic_cast<const CT_Text *>(object) != nullptr;
    case PageBlockType::Path:
        return dynamic_cast<const CT_Path *>(object) != nullptr;
    case PageBlockType::Image:
        return dynamic_cast<const CT_Image *>(object) != nullptr;
    case PageBlockType::Composite:
        return dynamic_cast<const CT_Composite *>(object) != nullptr;
    case PageBlockType::PageBlock:
        return dynamic_cast<const CT_PageBlock *>(object) != nullptr;
    case PageBlockType::Layer:
        return dynamic_cast<const CT_Layer *>(object) != nullptr;
    }
    // Reached only for a tag value outside the enumeration.
    return true;
}

}  // namespace

bool CT_PageBlock::addPageBlock(PageBlockType type, std::shared_ptr<CT_Base> object)
{
    // The null test is needed by itself, since matchesTag accepts even null under an unlisted tag.
    if (!object || !matchesTag(type, object.get())) {
        LOG_WARN << "page object refused: it is missing or not of its tag's type " << static_cast<int>(type);
        return false;
    }
    objects.emplace_back(type, std::move(object));
    return true;
}

void Content::addLayer(std::shared_ptr<Layer> layer)
{
    if (!layer)
        return;
    if (layer->getID() == ST_TID(0))
        LOG_INFO << "加入的图层对象（CT_Layer）没有设置ID属性";
    layers.push_back(std::move(layer));
}

std::shared_ptr<Layer> Content::getLayerByIndex(unsigned long index) const
{
    // With two layers, index 2 gives null.
    return index < layers.size() ? layers[index] : nullptr;
}

}  // namespace ofd
