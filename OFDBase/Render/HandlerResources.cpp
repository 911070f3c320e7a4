// The renderer's resources from an opened package: the file handler's lookups in its current document
// (document resource files before public ones).
#include "Engine/OFDFileHandler.h"
#include "Render/RenderResources.h"

namespace ofd {

namespace {

// Forwards each resource request of a render to one OFDFileHandler, adding the render's control to
// every lookup, and stores no result itself. Without a handler each lookup fails in its own terms:
// false, a null pointer or PartFetch::Absent. Callers get it only through ofHandler, as the class
// is local to this source.
class HandlerResources : public RenderResources {
public:
    HandlerResources(OFDFileHandler *handler, RenderControl *control, std::function<bool()> stop)
        : handler(handler), control(control), stop(std::move(stop))
    {
    }

    bool drawParams(const ST_TID &id, std::vector<CT_DrawParam> &out) override
    {
        return handler && handler->getDrawParam(id, out, control);
    }
    bool colorSpace(const ST_TID &id, CT_ColorSpace &out) override
    {
        return handler && handler->getColorSpace(id, out, control);
    }
    bool font(const ST_TID &id, CT_Font &out) override { return handler && handler->getFont(id, out, control); }
    std::shared_ptr<const std::vector<unsigned char>> fontBytes(const CT_Font &font) override
    {
        // The only lookup that passes on the stored stop; pictureBytes takes a gate with each call
        // instead.
        return handler ? handler->fontFileBytes(font, control, stop) : nullptr;
    }
    PartFetch pictureBytes(const ST_TID &id, std::vector<unsigned char> &out, const ReadGate &gate) override
    {
        return handler ? handler->readImage(id, out, gate, control) : PartFetch::Absent;
    }
    bool compositeGraphic(const ST_TID &id, CT_VectorG &out) override
    {
        return handler && handler->getCompositeGraphicUnit(id, out, control);
    }
    const void *fontOwner() const override { return handler; }

private:
    // Borrowed, not owned: the handler must outlive this object, which checks it for null but
    // cannot notice its deletion.
    OFDFileHandler *handler;
    RenderControl *control;  // the render's; may be null
    std::function<bool()> stop;  // the asker's budget; may be empty
};

}  // namespace

// A null handler still yields an object, so callers see failed lookups rather than a null result.
std::unique_ptr<RenderResources> RenderResources::ofHandler(OFDFileHandler *handler, RenderControl *control,
                                                           std::function<bool()> stop)
{
    return std::make_unique<HandlerResources>(handler, control, std::move(stop));
}

}  // namespace ofd
