#pragma once
// A page render laid over white paper, and where its ink is. The print device compresses every pixel it is
// given, so the print job keeps only the bands of rows that carry ink, each as wide as its ink, already laid
// over the paper: the device stores an opaque image as one JPEG, while any alpha makes it scan every pixel
// and store a second, alpha image beside it.
#include <functional>
#include <vector>

#include <QImage>
#include <QRect>

namespace ink {

// How a page image's pixels are stored. Anything else is converted before it is looked at.
enum class PixelKind {
    Opaque,         // RGB32: already on paper
    Plain,          // ARGB32: colours not multiplied by their alpha
    Premultiplied,  // ARGB32_Premultiplied
};

PixelKind kindOf(const QImage &page);

// Lays `count` pixels over white paper, writing them to `out` when it is not null (it may be `in`), and
// returns the index of the first one that is not paper white, or -1; `last` gets the last such index.
int layRowOnPaper(const QRgb *in, QRgb *out, int count, PixelKind kind, int &last);

// The first and last pixel of a row that are not paper white once laid over paper; false for a blank row.
bool inkExtent(const QRgb *in, int count, PixelKind kind, int &first, int &last);

// The bands of ink of a page: runs of rows with ink, parted by at least `gap` blank rows, each as wide as the
// ink of its rows. A band that has reached `maxRows` rows (0: no limit) ends at its next blank row, so bands
// never touch. A blank page has none. The page must be RGB32, ARGB32 or ARGB32_Premultiplied.
std::vector<QRect> findBands(const QImage &page, int gap, int maxRows = 0);

// Runs work(0) .. work(count - 1) at once: on the calling thread and on threads of a pool of this file, and
// returns when every one has ended. Pool threads outlive the call: a thread started and ended for each page
// costs more than the work on a virtual machine, where each ending thread hands its stack back with a flush
// of every processor's address cache. A part that finds no free pool thread runs on the calling thread.
void together(int count, const std::function<void(int)> &work);

// Writes the bands of the page laid over white paper to `out`, band after band and row after row,
// band.width() pixels a row.
void copyBandsOnPaper(const QImage &page, const std::vector<QRect> &bands, QRgb *out);

}  // namespace ink
