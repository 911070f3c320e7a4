#pragma once
// How a list of page thumbnails (the side panel, the page grid) asks the canvas for an entry's picture: the
// page as the canvas would show it unzoomed (its size in device-independent pixels at the canvas's
// resolution, on its side when the canvas is turned a quarter), fitted into the list's area and into the
// list's box, and rendered at that size times the pixel ratio of the list that shows it. Pages are sized with
// Engineer::layoutPageSize, so the window's thread reads none; when the page-size reader has read them all
// (Canvas::pageSizesArrived) the list plans its entries again (ThumbnailModel::resizeThumbnails).

#include <QList>
#include <QSize>

#include "RenderOptions.h"

class Canvas;

struct ThumbnailPlan {
    QSize size;       // the fitted size, in device-independent pixels; empty when there is nothing to show
    QSize imageSize;  // the size to render at, in device pixels
    RenderOptions options;  // no render flags, the canvas's turn, no requester flag yet
};

// `uprightBox` is the largest picture of a page higher than wide; pages wider than high get it turned. A
// page without a positive size is sized as A4, the way the canvas lays it out. Nothing to show without a
// document, for a page outside it, or in an empty area.
ThumbnailPlan planThumbnail(const Canvas &canvas, int page, const QSize &area, const QSize &uprightBox,
                            double pixelRatio);

// The size, in device pixels, a picture of that fitted size is rendered at for a list of that pixel ratio.
QSize thumbnailImageSize(const QSize &size, double pixelRatio);

