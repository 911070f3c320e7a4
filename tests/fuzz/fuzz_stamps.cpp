// A sealed OFD package from bytes, its first page rendered small with the seal pictures its signatures stamp on
// it: the signature list and descriptions, the signed values' seal pictures (raster or OFD packages) and the
// stamps' boundaries and clips, drawn within the page's work budget.

#include <memory>

#include "Document/Document.h"
#include "Document/Page.h"
#include "Engine/OFDFileHandler.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    marvane::fuzz::startEngines();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    auto handler = std::make_unique<ofd::OFDFileHandler>();
    if (handler->openFile(marvane::fuzz::toBytes(data, size)) && handler->currentDocument() &&
        !handler->currentDocument()->getPages().empty()) {
        RenderOptions options;
        options.renderFlags = RenderOptions::DrawAnnotations;
        (void)handler->currentDocument()->getPages().front()->render(QSize(160, 226), options);
    }
    handler->closeFile();
    return 0;
}
