/*
 * Stores and finds decoded pictures in one hash map whose keys are raw pointers, hashed and
 * compared by the content they point to. The mutex is held through each find, keep and keptBytes,
 * so the map and its byte total change together.
 */
#include "Render/SealPictureCache.h"

#include <functional>
#include <string_view>

namespace ofd {

namespace {

std::string_view bytesOf(const StampPicture &picture)
{
    return std::string_view(reinterpret_cast<const char *>(picture.bytes.data()), picture.bytes.size());
}

}  // namespace

std::size_t SealPictureCache::ByContent::operator()(const StampPicture *picture) const
{
    return std::hash<std::string_view>()(bytesOf(*picture)) ^ std::hash<std::string>()(picture->type);
}

bool SealPictureCache::ByContent::operator()(const StampPicture *one, const StampPicture *other) const
{
    return one == other || (one->type == other->type && one->bytes == other->bytes);
}

std::optional<QImage> SealPictureCache::find(const StampPicture &picture)
{
    const std::lock_guard<std::mutex> lock(mutex);
    const auto kept = decodes.find(&picture);
    if (kept == decodes.end())
        return std::nullopt;
    return kept->second.decoded;
}

void SealPictureCache::keep(const std::shared_ptr<const StampPicture> &picture, const QImage &decoded)
{
    if (!picture)
        return;
    const std::lock_guard<std::mutex> lock(mutex);
    const qint64 size = decoded.sizeInBytes();
    // A second keep of equal content changes nothing, so its size is counted once. A null decode
    // has size 0 and still fits when the total stands exactly at the limit.
    if (bytes + size > kKeptBytes || decodes.count(picture.get()) != 0)
        return;
    decodes.emplace(picture.get(), Kept{picture, decoded});
    bytes += size;
}

qint64 SealPictureCache::keptBytes() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return bytes;
}

}  // namespace ofd
