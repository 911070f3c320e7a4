#pragma once
// The pictures of one page render. Each picture resource is read from the package once and decoded once, its
// decode charged to the meter by the size its header gives before it starts; a picture that cannot be read or
// decoded is remembered as such and not tried again. What an image object shows (its picture reduced to about
// its size on the page, its mask applied) is made once per picture, mask and size. A page naming one large
// picture many times costs one decode, however many times it draws it.
//
// Decoded pictures are kept up to kKeptBytes; past that a picture is still drawn, and decoded again (charged
// again) when it is shown at another size. A small picture is kept only once it is asked for a second time: most
// are shown once, and decoding one again costs less than keeping a thousand of them, whose memory the render
// would take afresh from the system one page at a time.

#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include <QImage>
#include <QSize>
#include <QTransform>

#include "Render/PictureUtil.h"
#include "Render/RenderMeter.h"
#include "basicStructure/ST_Base.h"

namespace ofd {

class QTRender;
class RenderResources;

class PagePictures {
public:
    // The most the decoded and reduced pictures of one render keep at once.
    static constexpr qint64 kKeptBytes = qint64(128) << 20;
    // Decoded pictures of at least these bytes are kept from their first decode (when they fit kKeptBytes).
    static constexpr qint64 kKeptAtOnceBytes = qint64(256) << 10;
    // Decodes of at least this many pixels (or of a size the header does not give) look at the abort flag and the
    // clock between the pieces the decoder reads: one decoder call can take seconds.
    static constexpr double kLookedIntoPixels = 1 << 20;
    // Nanoseconds a JPEG's byte costs to read (its coefficients are decoded whatever size it gives), and a pixel
    // it gives whole and reduced (ofd_painter_prices_bench); another format's pixel, and a pixel of a smooth
    // reduction.
    static constexpr double kJpegNanosPerByte = 8;
    static constexpr double kJpegNanosPerPixel = 6, kJpegNanosPerReducedPixel = 12;
    static constexpr double kNanosPerPixel = 16;
    static constexpr double kReductionNanosPerPixel = 1;
    // A JPEG decoded into a coefficient array of the whole picture: nanoseconds each scan costs a block it
    // walks, from a small array that stays in the processor's caches to one of kUncachedBytes or more, where
    // every block is a trip to memory.
    static constexpr double kCachedBlockNanos = 20, kUncachedBlockNanos = 150;
    static constexpr double kUncachedBytes = double(128 << 20);
    // A PNG pixel's cost with 16 bits a sample, and interlaced (its passes put together afterwards), as
    // measured beside one of 8 bits not interlaced.
    static constexpr double kDeepSampleFactor = 2.5, kInterlacedFactor = 1.5;
    // Package bytes read for one unit of the meter (about a microsecond of inflating and copying).
    static constexpr double kBytesPerUnit = 1024;

    // What decoding a picture with that header at size `decoded` costs (only a JPEG is decoded smaller than it
    // is): reading and setting up, and the decoder's work on each pixel. A JPEG decodes the coefficients its
    // `bytes` hold and transforms those of the size it gives, and one kept whole walks its blocks once a scan
    // and once more to give them; another format inflates and unfilters each pixel, more for deep samples and
    // interlacing.
    static RenderMeter::Units decodeUnits(const PictureUtil::Header &header, const QSize &decoded, double bytes = 0);
    // What reducing a decoded picture of that size smoothly costs: every pixel of it is read and weighed.
    static RenderMeter::Units reductionUnits(const QSize &size);

    PagePictures(RenderResources &resources, RenderMeter &meter) : resources(resources), meter(meter) {}
    PagePictures(const PagePictures &) = delete;
    PagePictures &operator=(const PagePictures &) = delete;

    // What an image object showing the picture `picture` with the mask `mask` (0 for none) shows under the
    // placement (its unit square to the device): the picture reduced to about its shown size when far larger,
    // the mask's gray levels as its opacity. Null when the picture cannot be read or decoded, or when the
    // meter says stop.
    QImage shown(const ST_TID &picture, const ST_TID &mask, const QTransform &placement, QTRender &painter);
    // The bytes kept now: pictures' package bytes and decoded pictures.
    qint64 kept() const { return keptBytes; }

private:
    // One picture resource in this render.
    struct Source {
        bool failed = false;  // unreadable or undecodable: not tried again
        std::shared_ptr<const std::vector<unsigned char>> bytes;  // kept while a later decode may need them
        bool bytesKept = false;  // the bytes count within kKeptBytes
        bool probed = false;     // its header was read
        PictureUtil::Header header;
        QSize size;              // from the header (or the decoded picture); invalid when unknown
        bool reducedAfterDecoding = false;  // decoded whole by the image library, then reduced
        QImage whole;  // the whole picture, when decoded whole and kept
        int asked = 0;  // times an image object asked for it
    };
    // The resource's bytes and header, read once (again only when they were not kept); null when it failed.
    Source *source(const ST_TID &id);
    // The picture decoded and reduced for the placement (as QTRender::imageFromData gives it); null when it
    // cannot be, or the meter says stop.
    QImage decoded(const ST_TID &id, const QTransform &placement, QTRender &painter);
    // Charges the source's decode at that size before it starts; false when the render is to stop.
    bool chargeDecode(const Source &source, const QSize &decoded);
    // Decodes the source's bytes (for the placement, when given), looking at the meter between the decoder's
    // reads when the decode is large.
    QImage decode(const Source &source, const QTransform *placement, QTRender &painter);
    // Counts the picture within kKeptBytes; false (nothing counted) when it does not fit, or when it is small and
    // `source` was asked for once only.
    bool keep(const QImage &picture, const Source &source);
    // Marks the source failed and lets go of what it holds.
    void fail(Source &source, const ST_TID &id);
    void dropBytes(Source &source);

    RenderResources &resources;
    RenderMeter &meter;
    qint64 keptBytes = 0;
    std::map<unsigned long long, Source> sources;
    // Pictures decoded and reduced by resource and size, and what image objects show by picture, mask and size.
    std::map<std::tuple<unsigned long long, int, int>, QImage> reduced;
    using SizeKey = std::pair<int, int>;
    std::map<std::tuple<unsigned long long, unsigned long long, SizeKey, SizeKey, SizeKey>, QImage> shownPictures;
};

}  // namespace ofd
