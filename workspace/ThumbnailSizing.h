#pragma once
// How big a page's thumbnail is: the page fitted into the view's area, then into a maximum box, never
// narrower or lower than 10 pixels unless the box forbids it.

#include <QSize>

// The fitted size; the empty size when the area or the page has no positive size (nothing to show then).
// Every ratio is computed in doubles and every conversion to int truncates toward zero.
QSize calculateThumbnailSize(const QSize &area, const QSize &page, const QSize &maximum);

// The largest thumbnail box, upright; pages wider than high use it turned.
inline constexpr QSize kThumbnailBox{99, 180};
