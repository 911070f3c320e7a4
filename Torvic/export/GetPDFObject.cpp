// The one function libtorvic exports.
#include "IFileHandler.h"
#include "PDFFileHandler.h"

namespace ofd {

IFileHandler *GetPDFObject()
{
    return new pdf::PDFFileHandler;
}

}  // namespace ofd
