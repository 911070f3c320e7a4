/*
 * Appends loaded resource files to their lists, with one shared helper for the three kinds.
 */
#include "basicStructure/CT_CommonData.h"

namespace ofd {
namespace {

// Filters out null pointers for its callers and moves the pointer in, so the list takes over the
// caller's reference.
template <typename T>
void appendLoaded(std::vector<std::shared_ptr<T>> &list, std::shared_ptr<T> res)
{
    if (res)
        list.push_back(std::move(res));
}

}  // namespace

void CommonData::addPublicResPtr(std::shared_ptr<PublicRes> res)
{
    appendLoaded(PublicRess, std::move(res));
}

void CommonData::addDocumentResPtr(std::shared_ptr<DocumentRes> res)
{
    appendLoaded(DocumentRess, std::move(res));
}

void CommonData::addPageResPtr(std::shared_ptr<PageRes> res)
{
    appendLoaded(PageRess, std::move(res));
}

}  // namespace ofd
