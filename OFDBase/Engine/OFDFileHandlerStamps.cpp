// The seal lookup of the file handler: the renderer draws every signature's seal picture on the pages its
// stamps name. The picture travels inside the signed value file, read once per open package (SealStamps).

#include "Engine/OFDFileHandler.h"
#include "Signatures/SealStamps.h"
#include "Signatures/Signatures.h"

namespace ofd {

std::vector<std::shared_ptr<StampAnnotEntity>> OFDFileHandler::getStampAnnots()
{
    if (!hasSignature() || !_stamps)
        return {};
    return _stamps->all(operationControl());
}

std::vector<std::shared_ptr<StampAnnotEntity>> OFDFileHandler::stampsOnPage(const ST_TID &page,
                                                                            RenderControl *control)
{
    if (!hasSignature() || !_stamps)
        return {};
    return _stamps->onPage(page, control);
}

}  // namespace ofd
