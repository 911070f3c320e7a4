#pragma once

#include "qpdfiumglobal.h"

class QIODevice;

// A MuPDF stream that reads a random-access device block by block, on demand: MuPDF seeks to what it needs
// (the cross-reference table, then each object as it is used), so a document is never read whole. The device
// must outlive the stream. Throws through MuPDF's error frame; call inside muTry.
fz_stream *openDeviceStream(fz_context *ctx, QIODevice *device);

// A MuPDF output that writes to an open device; a short write raises a MuPDF error. Call inside muTry.
fz_output *openDeviceOutput(fz_context *ctx, QIODevice *device);
