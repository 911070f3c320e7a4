#pragma once

#include <QMetaType>
#include <QtGlobal>

// One page render request: what to draw (flags, quarter turns) and who asked for it. Only the 64-bit word of
// flags and rotation takes part in equality, so requests that differ only in their requester are merged.
struct RenderOptions {
    enum Flag : quint64 {
        DrawAnnotations = 0x01,
        LcdText = 0x02,
        Grayscale = 0x04,
        ForceHalftone = 0x08,
        AliasedText = 0x10,
        AliasedImages = 0x20,
        AliasedPaths = 0x40,
    };

    quint64 renderFlags : 8;
    quint64 rotation : 3;  // quarter turns clockwise
    quint64 unused : 53;   // always 0
    bool bitmapFlag = false;
    bool isPageThumb = false;
    bool isGridThumb = false;
    bool isPrintThumb = false;
    bool isFullscreenThumb = false;

    RenderOptions() : renderFlags(0), rotation(0), unused(0) {}

    quint64 word() const { return quint64(renderFlags) | quint64(rotation) << 8; }
    bool operator==(const RenderOptions &other) const { return word() == other.word(); }
    bool operator!=(const RenderOptions &other) const { return !(*this == other); }
};
static_assert(sizeof(RenderOptions) == 16, "RenderOptions is a 16-byte record");

Q_DECLARE_METATYPE(RenderOptions)

// Registers RenderOptions under the name "RenderOptions" for queued signals; safe to call more than once.
int registerRenderOptionsMetaType();
