#include "imagemeter.h"

#include <cstring>
#include <new>

#include "renderbudget.h"

// Everything here runs inside MuPDF's error frames: an error jumps out of these functions without unwinding, so
// they hold no C++ objects that need destroying while they call MuPDF.

namespace {

// The render whose draw device this thread is running.
thread_local ImageMeter *watching = nullptr;

// A copy of a compressed image that decodes through a metered stream.
struct MeteredImage {
    fz_image super;
    fz_image *original;  // held; a compressed image
};

// The decoded samples of the original, read on through the render's budget.
struct MeteredSource {
    fz_stream *source;  // held
};

int meteredNext(fz_context *ctx, fz_stream *stream, size_t max)
{
    auto *state = static_cast<MeteredSource *>(stream->state);
    const size_t available = fz_available(ctx, state->source, max);
    if (available == 0)
        return EOF;
    if (!RenderBudget::decodeGoesOn(available))
        fz_throw(ctx, FZ_ERROR_ABORT, "image decode stopped with its render");
    stream->rp = state->source->rp;
    stream->wp = stream->rp + available;
    state->source->rp += available;
    stream->pos += int64_t(available);
    return *stream->rp++;
}

void dropMeteredSource(fz_context *ctx, void *state)
{
    fz_drop_stream(ctx, static_cast<MeteredSource *>(state)->source);
    fz_free(ctx, state);
}

// Takes `source` over.
fz_stream *openMetered(fz_context *ctx, fz_stream *source)
{
    MeteredSource *state = nullptr;
    fz_try(ctx) state = fz_malloc_struct(ctx, MeteredSource);
    fz_catch(ctx)
    {
        fz_drop_stream(ctx, source);
        fz_rethrow(ctx);
    }
    state->source = source;
    return fz_new_stream(ctx, state, meteredNext, dropMeteredSource);
}

// A JPEG whose frame header leaves its height out (or gives more than the image's): MuPDF mends the header in
// place before it decodes such a file.
bool jpegHeightToMend(fz_context *ctx, fz_compressed_buffer *compressed, int height)
{
    unsigned char *data = nullptr;
    const size_t length = fz_buffer_storage(ctx, compressed->buffer, &data);
    for (size_t at = 2; length >= 9 && at < length - 9 && data[at] == 0xFF;
         at += ((size_t(data[at + 2]) << 8) | data[at + 3]) + 2) {
        const unsigned char marker = data[at + 1];
        if (marker < 0xC0 || (0xC3 < marker && marker < 0xC9) || 0xCB < marker)
            continue;
        const int frameHeight = (data[at + 5] << 8) | data[at + 6];
        if (frameHeight == 0 || frameHeight > height)
            return true;
    }
    return false;
}

// MuPDF's decode of a compressed image from a stream, with the metered stream between the decoder and the
// reduction to the size drawn.
fz_pixmap *meteredPixmap(fz_context *ctx, fz_image *image, fz_irect *subarea, int, int, int *l2factor)
{
    fz_image *original = reinterpret_cast<MeteredImage *>(image)->original;
    fz_compressed_buffer *compressed = fz_compressed_image_buffer(ctx, original);
    // An image with a matte colour is decoded at its full size, as its mask is.
    int fullSize = 0;
    if (original->use_colorkey && original->mask)
        l2factor = &fullSize;
    int reducedByDecoder = l2factor ? *l2factor : 0;
    fz_stream *decoded = openMetered(ctx, fz_open_image_decomp_stream_from_buffer(ctx, compressed, l2factor));
    fz_pixmap *tile = nullptr;
    fz_try(ctx)
    {
        if (l2factor)
            reducedByDecoder -= *l2factor;
        const int indexed = fz_colorspace_is_indexed(ctx, original->colorspace);
        tile = fz_decomp_image_from_stream(ctx, decoded, reinterpret_cast<fz_compressed_image *>(original), subarea,
                                           indexed, reducedByDecoder, l2factor);
    }
    fz_always(ctx) fz_drop_stream(ctx, decoded);
    fz_catch(ctx) fz_rethrow(ctx);
    if (original->invert_cmyk_jpeg && compressed->params.type == FZ_IMAGE_JPEG &&
        fz_colorspace_is_cmyk(ctx, original->colorspace) && compressed->params.u.jpeg.color_transform)
        fz_invert_pixmap(ctx, tile);
    return tile;
}

size_t meteredSize(fz_context *ctx, fz_image *image)
{
    return sizeof(MeteredImage) + fz_image_size(ctx, reinterpret_cast<MeteredImage *>(image)->original);
}

void dropMetered(fz_context *ctx, fz_image *image)
{
    fz_drop_image(ctx, reinterpret_cast<MeteredImage *>(image)->original);
}

// The copy: everything the draw device and the decoder read of an image as the original has it.
fz_image *meteredCopy(fz_context *ctx, fz_image *original)
{
    MeteredImage *copy = fz_new_derived_image(ctx, original->w, original->h, original->bpc, original->colorspace,
                                              original->xres, original->yres, original->interpolate,
                                              original->imagemask, nullptr, nullptr, original->mask, MeteredImage,
                                              meteredPixmap, meteredSize, dropMetered);
    copy->super.use_colorkey = original->use_colorkey;
    copy->super.use_decode = original->use_decode;
    copy->super.invert_cmyk_jpeg = original->invert_cmyk_jpeg;
    copy->super.orientation = original->orientation;
    std::memcpy(copy->super.colorkey, original->colorkey, sizeof original->colorkey);
    std::memcpy(copy->super.decode, original->decode, sizeof original->decode);
    copy->original = fz_keep_image(ctx, original);
    return &copy->super;
}

}  // namespace

ImageMeter::ImageMeter(fz_context *ctx) : m_ctx(ctx), m_previous(watching)
{
    watching = this;
}

ImageMeter::~ImageMeter()
{
    watching = m_previous;
    for (const auto &entry : m_copies)
        fz_drop_image(m_ctx, entry.second);
}

void ImageMeter::watch(fz_device *device)
{
    m_fillImage = device->fill_image;
    m_fillImageMask = device->fill_image_mask;
    m_clipImageMask = device->clip_image_mask;
    if (m_fillImage)
        device->fill_image = fillImage;
    if (m_fillImageMask)
        device->fill_image_mask = fillImageMask;
    if (m_clipImageMask)
        device->clip_image_mask = clipImageMask;
}

bool ImageMeter::metered(fz_context *ctx, fz_image *image)
{
    fz_compressed_buffer *compressed = fz_compressed_image_buffer(ctx, image);
    if (!compressed)
        return false;
    switch (compressed->params.type) {
    case FZ_IMAGE_BMP:
    case FZ_IMAGE_GIF:
    case FZ_IMAGE_JPX:
    case FZ_IMAGE_JXR:
    case FZ_IMAGE_PNG:
    case FZ_IMAGE_PNM:
    case FZ_IMAGE_TIFF:
        return false;
    case FZ_IMAGE_JPEG:
        if (jpegHeightToMend(ctx, compressed, image->h))
            return false;
        break;
    default:
        break;
    }
    const double bytes = double(image->w) * double(image->h) * double(image->n) * double(image->bpc) / 8;
    return bytes >= double(kMeteredBytes);
}

fz_image *ImageMeter::shown(fz_context *ctx, fz_image *image)
{
    const auto known = m_copies.find(image);
    if (known != m_copies.end())
        return known->second;
    if (!metered(ctx, image))
        return image;
    fz_image *copy = meteredCopy(ctx, image);
    try {
        m_copies.emplace(image, copy);
    } catch (const std::bad_alloc &) {
        fz_drop_image(ctx, copy);
        return image;
    }
    return copy;
}

void ImageMeter::fillImage(fz_context *ctx, fz_device *device, fz_image *image, fz_matrix ctm, float alpha,
                           fz_color_params params)
{
    watching->m_fillImage(ctx, device, watching->shown(ctx, image), ctm, alpha, params);
}

void ImageMeter::fillImageMask(fz_context *ctx, fz_device *device, fz_image *image, fz_matrix ctm,
                               fz_colorspace *colorspace, const float *color, float alpha, fz_color_params params)
{
    watching->m_fillImageMask(ctx, device, watching->shown(ctx, image), ctm, colorspace, color, alpha, params);
}

void ImageMeter::clipImageMask(fz_context *ctx, fz_device *device, fz_image *image, fz_matrix ctm, fz_rect scissor)
{
    watching->m_clipImageMask(ctx, device, watching->shown(ctx, image), ctm, scissor);
}
