#include "Render/JpegScans.h"

#include <csetjmp>
#include <cstdio>
#include <memory>

#include <jpeglib.h>

namespace ofd {
namespace {

// Everything a decode changes after its jump point lives here, on the heap, so that a jump back leaves it
// as it was written.
struct Decoder {
    jpeg_decompress_struct info{};
    jpeg_error_mgr errors{};
    jpeg_progress_mgr progress{};
    std::jmp_buf failed{};
    const std::function<bool()> *goesOn = nullptr;
    std::size_t looks = 0;
    bool stopped = false;
    QImage picture;
};

Decoder &decoderOf(j_common_ptr info)
{
    return *static_cast<Decoder *>(info->client_data);
}

[[noreturn]] void fail(j_common_ptr info)
{
    std::longjmp(decoderOf(info).failed, 1);
}

// libjpeg's warnings (a file cut short, a corrupt marker) are not the reader's to see.
void keepQuiet(j_common_ptr) {}

// Called between the rows of blocks of every scan read and before every row written.
void look(j_common_ptr info)
{
    Decoder &decoder = decoderOf(info);
    ++decoder.looks;
    if (*decoder.goesOn && !(*decoder.goesOn)()) {
        decoder.stopped = true;
        std::longjmp(decoder.failed, 1);
    }
}

// The largest of the reductions the inverse DCT makes (1/1 to 1/8) that keeps both sides at least `wanted`.
unsigned reductionFor(unsigned width, unsigned height, const QSize &wanted)
{
    if (!wanted.isValid() || wanted.isEmpty())
        return 1;
    unsigned denominator = 1;
    while (denominator < 8 && width / (2 * denominator) >= unsigned(wanted.width()) &&
           height / (2 * denominator) >= unsigned(wanted.height()))
        denominator *= 2;
    return denominator;
}

}  // namespace

QImage JpegScans::decode(const unsigned char *bytes, std::size_t length, const QSize &wanted,
                         const std::function<bool()> &goesOn)
{
    stoppedEarly = false;
    known = false;
    asked = 0;
    if (bytes == nullptr || length == 0)
        return QImage();
    const std::unique_ptr<Decoder> decoder = std::make_unique<Decoder>();
    decoder->goesOn = &goesOn;
    jpeg_decompress_struct &info = decoder->info;
    info.err = jpeg_std_error(&decoder->errors);
    decoder->errors.error_exit = fail;
    decoder->errors.output_message = keepQuiet;
    info.client_data = decoder.get();
    if (setjmp(decoder->failed) != 0) {
        jpeg_destroy_decompress(&info);
        stoppedEarly = decoder->stopped;
        asked = decoder->looks;
        return QImage();
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(length));
    jpeg_read_header(&info, TRUE);
    QImage::Format format = QImage::Format_Invalid;
    if (info.jpeg_color_space == JCS_GRAYSCALE && info.num_components == 1) {
        info.out_color_space = JCS_GRAYSCALE;
        format = QImage::Format_Grayscale8;
    } else if ((info.jpeg_color_space == JCS_YCbCr || info.jpeg_color_space == JCS_RGB) && info.num_components == 3) {
        // Written as Format_RGB32 lays its pixels out in memory.
        info.out_color_space = Q_BYTE_ORDER == Q_LITTLE_ENDIAN ? JCS_EXT_BGRX : JCS_EXT_XRGB;
        format = QImage::Format_RGB32;
    } else {
        jpeg_destroy_decompress(&info);
        return QImage();
    }
    known = true;
    info.scale_num = 1;
    info.scale_denom = reductionFor(info.image_width, info.image_height, wanted);
    info.progress = &decoder->progress;
    decoder->progress.progress_monitor = look;
    jpeg_start_decompress(&info);
    decoder->picture = QImage(int(info.output_width), int(info.output_height), format);
    if (decoder->picture.isNull())
        fail(reinterpret_cast<j_common_ptr>(&info));
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = decoder->picture.scanLine(int(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    asked = decoder->looks;
    if (wanted.isValid() && !wanted.isEmpty() && decoder->picture.size() != wanted)
        return decoder->picture.scaled(wanted, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return decoder->picture;
}

}  // namespace ofd
