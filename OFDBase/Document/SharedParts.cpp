#include "Document/SharedParts.h"

#include "Document/Page.h"

namespace ofd {

bool SharedParts::admit(size_t elements)
{
    if (elements > kMaxDocumentElements - admitted)
        return false;
    admitted += elements;
    return true;
}

std::shared_ptr<Page> SharedParts::contentReader(const std::string &path) const
{
    const auto found = contentReaders.find(path);
    return found != contentReaders.end() ? found->second : nullptr;
}

void SharedParts::keepContentReader(const std::string &path, std::shared_ptr<Page> page)
{
    contentReaders.emplace(path, std::move(page));
}

const TemplatePart *SharedParts::templatePart(const std::string &path) const
{
    const auto found = templateParts.find(path);
    return found != templateParts.end() ? &found->second : nullptr;
}

const TemplatePart *SharedParts::keepTemplatePart(const std::string &path, TemplatePart part)
{
    return &templateParts.emplace(path, std::move(part)).first->second;
}

}  // namespace ofd
