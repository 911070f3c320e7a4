/*
 * Counts admitted weight against a fixed byte bound and keeps parts already read in two maps keyed
 * by path. The mutex guards the counters alone, so access to the maps must be serialised by the
 * caller.
 */
#include "Document/SharedParts.h"

#include <algorithm>

#include "Document/Page.h"

namespace ofd {

bool SharedParts::fits(const PartWeight &weight) const
{
    const std::lock_guard<std::mutex> lock(admitting);
    // Subtracting avoids a sum that could overflow, and the first test keeps the difference from
    // wrapping. With bound 100 and 70 admitted, 30 fits and 31 does not.
    return weight.modelBytes <= bound && admitted.modelBytes <= bound - weight.modelBytes;
}

bool SharedParts::admit(const PartWeight &weight)
{
    // One lock spans test and addition, so two threads cannot both take the last bytes.
    const std::lock_guard<std::mutex> lock(admitting);
    if (weight.modelBytes > bound || admitted.modelBytes > bound - weight.modelBytes)
        return false;
    admitted.elements += weight.elements;
    admitted.modelBytes += weight.modelBytes;
    return true;
}

void SharedParts::release(const PartWeight &weight)
{
    const std::lock_guard<std::mutex> lock(admitting);
    // Clamped to stop at zero instead of wrapping.
    admitted.elements -= std::min(weight.elements, admitted.elements);
    admitted.modelBytes -= std::min(weight.modelBytes, admitted.modelBytes);
}

size_t SharedParts::admittedElements() const
{
    const std::lock_guard<std::mutex> lock(admitting);
    return admitted.elements;
}

size_t SharedParts::admittedBytes() const
{
    const std::lock_guard<std::mutex> lock(admitting);
    return admitted.modelBytes;
}

std::shared_ptr<Page> SharedParts::contentReader(const std::string &path) const
{
    const auto found = contentReaders.find(path);
    return found != contentReaders.end() ? found->second : nullptr;
}

void SharedParts::keepContentReader(const std::string &path, std::shared_ptr<Page> page)
{
    // An entry already there stays.
    contentReaders.emplace(path, std::move(page));
}

const TemplatePart *SharedParts::templatePart(const std::string &path) const
{
    const auto found = templateParts.find(path);
    return found != templateParts.end() ? &found->second : nullptr;
}

const TemplatePart *SharedParts::keepTemplatePart(const std::string &path, TemplatePart part)
{
    // Map nodes do not move, so the pointer survives later insertions.
    return &templateParts.emplace(path, std::move(part)).first->second;
}

}  // namespace ofd
