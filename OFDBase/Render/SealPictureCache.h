#pragma once
// The seal pictures an open package's renders have decoded, kept from one render to the next: a picture is
// decoded once while the package is open, however many stamps, signatures or renders show it, and pictures
// with the same type and bytes share one decode. A render its budget cut short leaves what it decoded to the
// next, which thus goes further. A picture that cannot be decoded is kept as such (null) and not tried again.
// Decoded pixels are kept up to kKeptBytes; past that a picture is decoded by each render that draws it.
// Safe to call from several threads.

#include <cstddef>
#include <memory>
#include <mutex>
#include <optional>
#include <unordered_map>

#include <QImage>

#include "Signatures/StampAnnotEntity.h"

namespace ofd {

class SealPictureCache {
public:
    static constexpr qint64 kKeptBytes = qint64(64) << 20;

    // Hashes and compares pictures by their type and bytes: the work is in proportion to the bytes once.
    struct ByContent {
        std::size_t operator()(const StampPicture *picture) const;
        bool operator()(const StampPicture *one, const StampPicture *other) const;
    };

    // The decode kept for the picture or one of the same content (null: it cannot be decoded); nothing when none
    // is kept.
    std::optional<QImage> find(const StampPicture &picture);
    // Keeps a whole decode of the picture (null: it cannot be decoded) while there is room.
    void keep(const std::shared_ptr<const StampPicture> &picture, const QImage &decoded);
    qint64 keptBytes() const;

private:
    struct Kept {
        std::shared_ptr<const StampPicture> picture;  // keeps the key's bytes
        QImage decoded;
    };
    mutable std::mutex mutex;
    std::unordered_map<const StampPicture *, Kept, ByContent, ByContent> decodes;
    qint64 bytes = 0;
};

}  // namespace ofd
