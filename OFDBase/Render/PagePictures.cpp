/*
 * Turns a picture resource and an optional mask into the image to paint, caching results at
 * several stages under one byte budget. A request decodes the picture and then the mask, each by
 * first obtaining its package bytes and header, then combines and reduces them. Formats that
 * reduce while decoding are decoded afresh for each size; others are decoded whole and reduced
 * afterwards. Work is charged to the meter along the way, and a stop yields a null image, which
 * callers must tell apart from a picture that failed.
 */
#include "Render/PagePictures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

#include "NanoLog.h"
#include "RenderControl.h"
#include "Render/PictureUtil.h"
#include "Render/QTRender.h"
#include "Render/RenderMeter.h"
#include "Render/RenderResources.h"

namespace ofd {

namespace {

std::pair<int, int> sizeKey(const QImage &picture)
{
    return {picture.width(), picture.height()};
}

}  // namespace

PagePictures::Source *PagePictures::source(const ST_TID &id)
{
    Source &known = sources[id.value];
    if (known.failed)
        return nullptr;
    // A kept whole picture needs no bytes, so an entry whose bytes were dropped still counts as
    // ready.
    if (known.bytes || !known.whole.isNull())
        return &known;
    // Read in pieces, each charged by its bytes, with the abort flag and the clock read between them: a large
    // entry is not read past the moment the render ends.
    std::vector<unsigned char> bytes;
    const PartFetch read = resources.pictureBytes(id, bytes, [this](std::size_t piece) {
        return meter.charge(RenderMeter::Units(std::ceil(double(piece) / kBytesPerUnit))) && meter.checkpoint();
    });
    if (read != PartFetch::Read || bytes.empty()) {
        known.failed = true;
        LOG_INFO << "picture " << id.value << " not drawn: its bytes cannot be read";
        // A picture the package holds and can no longer give leaves the page drawn without it.
        if (read == PartFetch::Unreadable)
            meter.control().markIncomplete();
        return nullptr;
    }
    // Bytes can be read again after being dropped, but the header is not probed again: that would
    // overwrite a size learned from the decoded picture when the header gave none.
    if (!known.probed) {
        known.probed = true;
        known.header = PictureUtil::headerOf(bytes);
        known.size = known.header.size;
        known.reducedAfterDecoding = known.header.known && !known.header.reducesWhileDecoding;
    }
    const qint64 size = qint64(bytes.size());
    known.bytes = std::make_shared<const std::vector<unsigned char>>(std::move(bytes));
    // Bytes over the budget are still held for the coming decode, just not counted; decoded()
    // releases them afterwards.
    known.bytesKept = keptBytes + size <= kKeptBytes;
    if (known.bytesKept)
        keptBytes += size;
    return &known;
}

RenderMeter::Units PagePictures::decodeUnits(const PictureUtil::Header &header, const QSize &decoded, double bytes)
{
    auto pixels = [](const QSize &size) { return std::max(0.0, double(size.width()) * size.height()); };
    const PictureLayout &layout = header.layout;
    double nanos = 0;
    if (header.reducesWhileDecoding) {
        const bool reduced = header.size.isValid() && pixels(decoded) < pixels(header.size);
        nanos = std::max(0.0, bytes) * kJpegNanosPerByte +
                pixels(decoded) * (reduced ? kJpegNanosPerReducedPixel : kJpegNanosPerPixel);
        // Block cost rises linearly with the coefficient array: at 64 MiB the share is 0.5, giving
        // 20 + 0.5 * 130 = 85 ns a block.
        const double share = std::min(1.0, layout.coefficientBytes / kUncachedBytes);
        nanos += layout.blockPasses * (kCachedBlockNanos + share * (kUncachedBlockNanos - kCachedBlockNanos));
    } else {
        nanos = pixels(decoded) * kNanosPerPixel * (layout.bitsPerSample > 8 ? kDeepSampleFactor : 1) *
                (layout.interlaced ? kInterlacedFactor : 1);
    }
    // Nanoseconds become microsecond units: 1000 x 1000 pixels at 8 bits, not interlaced, cost
    // 16,000 units besides the fixed cost. The cap keeps the conversion from double within range.
    const double units = nanos / 1000;
    return RenderMeter::kPictureCost + (units < 1e15 ? RenderMeter::Units(units) : RenderMeter::Units(1e15));
}

RenderMeter::Units PagePictures::reductionUnits(const QSize &size)
{
    const double units = std::max(0.0, double(size.width()) * size.height()) * kReductionNanosPerPixel / 1000;
    return units < 1e15 ? RenderMeter::Units(units) : RenderMeter::Units(1e15);
}

bool PagePictures::chargeDecode(const Source &source, const QSize &decoded)
{
    return meter.charge(decodeUnits(source.header, decoded, source.bytes ? double(source.bytes->size()) : 0));
}

QImage PagePictures::decode(const Source &source, const QTransform *placement, QTRender &painter)
{
    std::function<bool()> goesOn;
    // An empty callback means the decode is not interrupted. 1024 x 1024 pixels already reach the
    // limit, and a whole-picture coefficient array asks for checks whatever the pixel count.
    if (!source.size.isValid() || double(source.size.width()) * source.size.height() >= kLookedIntoPixels ||
        source.header.layout.coefficientBytes > 0)
        goesOn = [this] { return meter.checkpoint(); };
    return painter.imageFromData(*source.bytes, false, placement, goesOn, source.header.format);
}

bool PagePictures::keep(const QImage &picture, const Source &source)
{
    const qint64 size = qint64(picture.sizeInBytes());
    // At four bytes a pixel, 256 x 256 is exactly 256 KiB and is kept on first use, while 256 x
    // 255 waits for a second request. A true result has already added to keptBytes, so the caller
    // must store the picture.
    if (keptBytes + size > kKeptBytes || (size < kKeptAtOnceBytes && source.asked < 2))
        return false;
    keptBytes += size;
    return true;
}

void PagePictures::fail(Source &source, const ST_TID &id)
{
    source.failed = true;
    source.whole = QImage();
    dropBytes(source);
    LOG_INFO << "picture " << id.value << " not drawn: it cannot be decoded";
}

void PagePictures::dropBytes(Source &source)
{
    // Only counted bytes are subtracted; otherwise the budget would shrink by bytes it never
    // included.
    if (source.bytes && source.bytesKept)
        keptBytes -= qint64(source.bytes->size());
    source.bytes.reset();
    source.bytesKept = false;
}

QImage PagePictures::decoded(const ST_TID &id, const QTransform &placement, QTRender &painter)
{
    Source *found = source(id);
    if (!found)
        return QImage();
    // Map entries stay in place when others are inserted, so this reference holds for the whole
    // call.
    Source &picture = *found;
    ++picture.asked;
    const PictureUtil::Header &header = picture.header;
    if (header.holdsTooMuch()) {
        LOG_INFO << "picture " << id.value << " not drawn: its decoder would hold "
                 << std::int64_t(header.layout.coefficientBytes) / (1 << 20) << " MB";
        fail(picture, id);
        return QImage();
    }
    if (header.reducesWhileDecoding) {
        // Decoded straight at the size it is shown at, once per size.
        const QSize size = PictureUtil::jpegDecodeSize(picture.size, placement);
        const auto key = std::make_tuple(id.value, size.width(), size.height());
        const auto known = reduced.find(key);
        if (known != reduced.end())
            return known->second;
        if (!header.decodableAt(size)) {
            fail(picture, id);
            return QImage();
        }
        if (!chargeDecode(picture, size))
            return QImage();
        const QImage result = decode(picture, &placement, painter);
        // Checked before the null test: a decode cut short by the meter may give no image, and
        // that must not mark the resource as failed.
        if (!meter.checkpoint())
            return QImage();
        if (result.isNull()) {
            fail(picture, id);
            return QImage();
        }
        // Counted bytes stay, since another placement may need a decode at a different size.
        if (!picture.bytesKept)
            dropBytes(picture);
        if (keep(result, picture))
            reduced.emplace(key, result);
        return result;
    }

    // Decoded whole, then reduced per size it is shown at (pictures only JBIG2 reads are not reduced here).
    if (picture.size.isValid() && picture.reducedAfterDecoding) {
        // Looking up the reduced size first avoids both the decode and the charge for reading the
        // whole picture again.
        const QSize size = PictureUtil::reducedSize(picture.size, placement);
        const auto known = reduced.find(std::make_tuple(id.value, size.width(), size.height()));
        if (known != reduced.end())
            return known->second;
    }
    QImage whole = picture.whole;
    if (whole.isNull()) {
        if (picture.size.isValid() && !header.decodableAt(picture.size)) {
            fail(picture, id);
            return QImage();
        }
        // Charged before the decode when the header gives the size, else after.
        if (picture.size.isValid() && !chargeDecode(picture, picture.size))
            return QImage();
        whole = decode(picture, nullptr, painter);
        if (!meter.checkpoint())
            return QImage();
        if (whole.isNull()) {
            fail(picture, id);
            return QImage();
        }
        // Remembered before the size is overwritten, so a decode is charged once, either before it
        // or after.
        const bool charged = picture.size.isValid();
        picture.size = whole.size();
        if (!charged && !chargeDecode(picture, whole.size()))
            return QImage();
        // The kept whole picture replaces the package bytes, whose share of the budget is
        // returned. If it is not kept, counted bytes remain for another decode.
        if (keep(whole, picture)) {
            picture.whole = whole;
            dropBytes(picture);
        } else if (!picture.bytesKept) {
            dropBytes(picture);
        }
    } else if (!meter.chargeArea(double(whole.width()) * whole.height())) {
        // Reducing a kept picture again reads all of it.
        return QImage();
    }
    if (!picture.reducedAfterDecoding)
        return whole;
    if (PictureUtil::reducedSize(whole.size(), placement) != whole.size() &&
        !meter.charge(reductionUnits(whole.size())))
        return QImage();
    const QImage result = PictureUtil::reducedFor(whole, placement);
    // An equal cache key means no reduction took place and the result shares the whole picture's
    // pixels. It is then cached without counting again, but only while the whole is itself kept;
    // otherwise the cache would hold uncounted memory.
    if (result.cacheKey() != whole.cacheKey() && keep(result, picture))
        reduced.emplace(std::make_tuple(id.value, result.width(), result.height()), result);
    else if (result.cacheKey() == whole.cacheKey() && !picture.whole.isNull())
        reduced.emplace(std::make_tuple(id.value, result.width(), result.height()), result);
    return result;
}

QImage PagePictures::shown(const ST_TID &pictureId, const ST_TID &maskId, const QTransform &placement,
                           QTRender &painter)
{
    const QImage picture = decoded(pictureId, placement, painter);
    if (picture.isNull())
        return QImage();
    const QImage mask = maskId.value != 0 ? decoded(maskId, placement, painter) : QImage();
    // A null mask can mean none was named, it failed, or the meter stopped. Only the last ends
    // here, so a picture missing its mask for that reason is not cached.
    if (meter.stopped())
        return QImage();
    const QSize size = PictureUtil::reducedSize(picture.size(), placement);
    // The decoded sizes are part of the key because the same resources may arrive at different
    // reductions under another placement.
    const auto key = std::make_tuple(pictureId.value, maskId.value, sizeKey(picture), sizeKey(mask),
                                     std::make_pair(size.width(), size.height()));
    const auto known = shownPictures.find(key);
    if (known != shownPictures.end())
        return known->second;
    // The mask is stretched over the picture, then both are reduced together.
    const QImage result = PictureUtil::reducedFor(PictureUtil::applyMask(picture, mask), placement);
    // The entry already exists, as decoded() created it; the picture's request count, not the
    // mask's, decides whether a small result is kept.
    if (keep(result, sources[pictureId.value]))
        shownPictures.emplace(key, result);
    return result;
}

}  // namespace ofd
