// The renderer's resources from an opened package.
//
// Seam: the file handler's resource lookups by ID are not built yet (they need the documents' resource
// files). Until they are, a page draws what it holds itself (paths and clips with their own colours) and
// everything found by ID counts as missing, which the renderer already handles as "not found".
#include "Render/RenderResources.h"

namespace ofd {

namespace {

class HandlerResources : public RenderResources {
public:
    explicit HandlerResources(OFDFileHandler *handler) : handler(handler) {}

    bool drawParams(const ST_TID &, std::vector<CT_DrawParam> &) override { return false; }
    bool colorSpace(const ST_TID &, CT_ColorSpace &) override { return false; }
    bool font(const ST_TID &, CT_Font &) override { return false; }
    std::vector<unsigned char> fontBytes(const CT_Font &) override { return {}; }
    bool imageBytes(CT_Image *, std::vector<unsigned char> &) override { return false; }
    bool imageMaskBytes(CT_Image *, std::vector<unsigned char> &) override { return false; }
    bool compositeGraphic(const ST_TID &, CT_VectorG &) override { return false; }
    const void *fontOwner() const override { return handler; }

private:
    OFDFileHandler *handler;
};

}  // namespace

std::unique_ptr<RenderResources> RenderResources::ofHandler(OFDFileHandler *handler)
{
    return std::make_unique<HandlerResources>(handler);
}

}  // namespace ofd
