#pragma once
// The picture of one seal as the seal carries it: the bytes of an ordinary picture file (PNG, JPEG, ...) or
// a small OFD package whose first page is the picture. A seal check only keeps the bytes; the picture is
// made when something shows it, once, and kept for every later look (the engine hands out one object per
// seal of an open document). Drawing a package stops when its caller's control is aborted (a dialog closing,
// the program quitting); such a picture is not kept. Safe to share between threads.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <QImage>
#include <QSize>

#include "RenderControl.h"

namespace ofd {

class SealPicture {
public:
    // Draws the first page of an OFD package at the given size, stopping when the control is aborted; a null
    // image when it cannot.
    using PackageDrawer =
        std::function<QImage(const std::vector<unsigned char> &package, const QSize &size, RenderControl &control)>;

    // The longer side, in pixels, of a picture drawn from an OFD package.
    static constexpr int kDrawnSide = 256;

    // `type` is the picture's type text as the seal stores it ("ofd" for a package, in any letter case);
    // `shape` the picture's width and height as the seal gives them (only their ratio counts; not positive
    // when unknown, then drawn square). `drawPackage` is used for a package only.
    SealPicture(std::vector<unsigned char> bytes, const std::string &type, QSize shape, PackageDrawer drawPackage);
    SealPicture(const SealPicture &) = delete;
    SealPicture &operator=(const SealPicture &) = delete;

    const std::vector<unsigned char> &bytes() const { return m_bytes; }
    // The type text in lower case.
    const std::string &type() const { return m_type; }
    bool isPackage() const { return m_type == "ofd"; }
    // The size a package is drawn at: kDrawnSide on the longer side, keeping the seal's ratio.
    QSize drawnSize() const;

    // The picture, made on the first call (an ordinary picture decoded, a package drawn) and kept; a null
    // image when the bytes are no picture. Callers on other threads wait for the first one to finish. A
    // package's drawing stops when `control` is aborted: then a null image, and nothing is kept.
    QImage image(RenderControl *control = nullptr) const;
    // Whether image() has been made already (then it returns at once); never waits.
    bool isMade() const;

private:
    const std::vector<unsigned char> m_bytes;
    const std::string m_type;
    const QSize m_shape;
    const PackageDrawer m_drawPackage;
    mutable std::mutex m_mutex;
    mutable std::atomic<bool> m_made{false};
    mutable QImage m_image;
};

}  // namespace ofd
