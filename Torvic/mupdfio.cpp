#include "mupdfio.h"

#include <new>

#include <QIODevice>

namespace {

struct DeviceStream {
    QIODevice *device;
    unsigned char buffer[8192];
    int64_t knownSize = -1;  // the device's size when last asked; -1 before the first seek
};

int nextBlock(fz_context *ctx, fz_stream *stm, size_t)
{
    auto *state = static_cast<DeviceStream *>(stm->state);
    if (state->device->pos() != stm->pos && !state->device->seek(stm->pos))
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot seek to %lld", static_cast<long long>(stm->pos));
    const qint64 n = state->device->read(reinterpret_cast<char *>(state->buffer), sizeof state->buffer);
    if (n < 0)
        fz_throw(ctx, FZ_ERROR_GENERIC, "read error at %lld", static_cast<long long>(stm->pos));
    stm->rp = state->buffer;
    stm->wp = state->buffer + n;
    stm->pos += n;
    if (n == 0)
        return EOF;
    return *stm->rp++;
}

void seekTo(fz_context *ctx, fz_stream *stm, int64_t offset, int whence)
{
    auto *state = static_cast<DeviceStream *>(stm->state);
    int64_t target = offset;
    if (whence == SEEK_CUR)
        target = stm->pos + offset;
    // MuPDF seeks for every object it reads, and asking a file for its size is a system call: the size is
    // asked again only for a seek from the end or past the size known so far (a device may still grow).
    if (whence == SEEK_END || target > state->knownSize)
        state->knownSize = state->device->size();
    const int64_t size = state->knownSize;
    if (whence == SEEK_END)
        target = size + offset;
    if (target < 0)
        target = 0;
    if (target > size)
        target = size;
    // MuPDF reads the objects of a page tree one after another, each after a seek: a target within the block
    // already read is served from it, without a seek and a read of the device for every small object.
    const int64_t blockStart = stm->pos - (stm->wp - state->buffer);
    if (target >= blockStart && target <= stm->pos && stm->wp > state->buffer) {
        stm->rp = state->buffer + (target - blockStart);
        return;
    }
    stm->pos = target;
    stm->rp = stm->wp = state->buffer;
}

void dropStream(fz_context *, void *state)
{
    delete static_cast<DeviceStream *>(state);
}

void writeBytes(fz_context *ctx, void *opaque, const void *data, size_t n)
{
    auto *device = static_cast<QIODevice *>(opaque);
    if (device->write(static_cast<const char *>(data), qint64(n)) != qint64(n))
        fz_throw(ctx, FZ_ERROR_GENERIC, "write error");
}

int64_t tellOutput(fz_context *, void *opaque)
{
    return static_cast<QIODevice *>(opaque)->pos();
}

void seekOutput(fz_context *ctx, void *opaque, int64_t offset, int whence)
{
    auto *device = static_cast<QIODevice *>(opaque);
    const int64_t base = whence == SEEK_CUR ? device->pos() : whence == SEEK_END ? device->size() : 0;
    if (!device->seek(base + offset))
        fz_throw(ctx, FZ_ERROR_GENERIC, "cannot seek in output");
}

}  // namespace

fz_stream *openDeviceStream(fz_context *ctx, QIODevice *device)
{
    auto *state = new (std::nothrow) DeviceStream{device, {}};
    if (!state)
        fz_throw(ctx, FZ_ERROR_MEMORY, "out of memory");
    fz_stream *stm = fz_new_stream(ctx, state, nextBlock, dropStream);
    stm->seek = seekTo;
    return stm;
}

fz_output *openDeviceOutput(fz_context *ctx, QIODevice *device)
{
    fz_output *out = fz_new_output(ctx, 65536, device, writeBytes, nullptr, nullptr);
    out->tell = tellOutput;
    out->seek = seekOutput;
    return out;
}
