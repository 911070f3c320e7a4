#pragma once
// Shared by the rendering tests: entries of real packages and small JBIG2 files built byte by byte.

#include <cstdint>
#include <string>
#include <vector>

#include <QByteArray>
#include <QImage>
#include <QRect>
#include <QString>

namespace marvane::test {

// The pixels of the image, or of an area of it, whose alpha is over half: what a drawing inked.
int inkedPixels(const QImage &image, const QRect &area = QRect());

// The bytes of one entry of a zip package; empty when the package or the entry cannot be read.
QByteArray readZipEntry(const QString &package, const std::string &entry);

// A JBIG2 file of pages that hold no regions: each page is only its size and its default pixel (black or
// white), which jbig2dec fills the page with. Sequential or random-access organisation.
struct Jbig2Page {
    std::uint32_t width;
    std::uint32_t height;
    bool black;
};
QByteArray buildJbig2File(const std::vector<Jbig2Page> &pages, bool sequential = true);

}  // namespace marvane::test
