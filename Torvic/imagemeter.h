#pragma once

#include <cstddef>
#include <map>

extern "C" {
#include <mupdf/fitz.h>
}

// The large images of one page render, decoded under its budget. MuPDF's draw device decodes each image in one
// call, already reduced to about the size it is drawn at and cut to the part that shows; but a compressed
// stream is still decompressed up to the last row shown (a 30000 x 30000 image of one colour is 2.7 GB of
// samples from a few megabytes), and MuPDF looks at its cookie only between objects, never inside that call.
//
// While one lives, the draw device it watches decodes each large image of a streamed kind (flate, LZW, run
// length, fax, JPEG, JBIG2, raw) through a stream that asks the render's budget, between pieces, whether to go
// on (RenderBudget::decodeGoesOn); a stop ends the decode at once, and the render as MuPDF's abort ends it. The
// pixels are those MuPDF's own decode gives: the same decoders, reductions and parts.
//
// Left to MuPDF: images its decoders read whole in one call (JPEG 2000, and the file formats PDF does not use),
// and images smaller than kMeteredBytes, whose decode is short and whose decoded tiles MuPDF keeps across
// renders (a watched image is a copy made for this render, so its tiles go with it).
class ImageMeter {
public:
    // Images whose samples (at full size) take at least this many bytes are decoded under the budget: about
    // 20 ms of decompression or less.
    static constexpr size_t kMeteredBytes = size_t(16) << 20;

    explicit ImageMeter(fz_context *ctx);
    // Lets go of the copies made for the render.
    ~ImageMeter();
    ImageMeter(const ImageMeter &) = delete;
    ImageMeter &operator=(const ImageMeter &) = delete;

    // Routes the draw device's image calls through this meter. The device is used on this thread only and
    // while this meter lives.
    void watch(fz_device *device);

    // Whether an image is decoded under the budget when drawn (large, of a streamed kind).
    static bool metered(fz_context *ctx, fz_image *image);

private:
    // The image to hand the draw device for `image`: a metered copy made once for this render, or the image.
    fz_image *shown(fz_context *ctx, fz_image *image);

    static void fillImage(fz_context *ctx, fz_device *device, fz_image *image, fz_matrix ctm, float alpha,
                          fz_color_params params);
    static void fillImageMask(fz_context *ctx, fz_device *device, fz_image *image, fz_matrix ctm,
                              fz_colorspace *colorspace, const float *color, float alpha, fz_color_params params);
    static void clipImageMask(fz_context *ctx, fz_device *device, fz_image *image, fz_matrix ctm, fz_rect scissor);

    fz_context *m_ctx;
    ImageMeter *m_previous;
    std::map<fz_image *, fz_image *> m_copies;  // the render's images and their metered copies, held
    decltype(fz_device::fill_image) m_fillImage = nullptr;
    decltype(fz_device::fill_image_mask) m_fillImageMask = nullptr;
    decltype(fz_device::clip_image_mask) m_clipImageMask = nullptr;
};
