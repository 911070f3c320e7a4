// An OFD package from bytes through the engine's open-from-bytes path: open (every document, page and
// resource file is read, and the pages' text extracted), the page count, close.

#include <memory>

#include "FuzzSupport.h"
#include "IFileHandler.h"

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    marvane::fuzz::startEngines();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    std::unique_ptr<ofd::IFileHandler> handler(ofd::GetOFDObject());
    if (handler->openFile(marvane::fuzz::toBytes(data, size))) {
        for (int index = 0; index < handler->getDocCount(); ++index) {
            if (ofd::IDocument *document = handler->getDocByIndex(index))
                (void)document->getPageCount();
        }
    }
    handler->closeFile();
    return 0;
}
