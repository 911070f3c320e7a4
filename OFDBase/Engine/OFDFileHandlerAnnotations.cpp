// The annotation lookup of the file handler: the renderer draws the appearances of a page's annotations
// from the current document's page annotation files.

#include "Document/Document.h"
#include "Engine/OFDFileHandler.h"

namespace ofd {

bool OFDFileHandler::getAnnotationEntities(PageAnnotMap &out) const
{
    const Document *document = currentDocument();
    if (document == nullptr)
        return false;
    out = document->getPageAnnots();  // those of the pages drawn so far
    return true;
}

}  // namespace ofd
