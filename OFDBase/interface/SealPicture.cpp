/*
 * Makes a seal's picture on demand and caches it under one mutex. image() picks the path: no bytes
 * give a null image, a package goes to the drawing callback at drawnSize(), anything else to Qt's
 * decoder.
 */
#include "SealPicture.h"

#include <algorithm>
#include <cctype>
#include <climits>

namespace ofd {

namespace {

std::string lowerCase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

}  // namespace

SealPicture::SealPicture(std::vector<unsigned char> bytes, const std::string &type, QSize shape,
                         PackageDrawer drawPackage)
    : m_bytes(std::move(bytes)), m_type(lowerCase(type)), m_shape(shape), m_drawPackage(std::move(drawPackage))
{
}

QSize SealPicture::drawnSize() const
{
    // A 400 x 100 shape has aspect 4 and gives 256 x 64. The max keeps a very thin shape, such as
    // 1000 x 1, from rounding to a side of 0.
    const double aspect = m_shape.width() > 0 && m_shape.height() > 0 ? double(m_shape.width()) / m_shape.height() : 1.0;
    return aspect >= 1.0 ? QSize(kDrawnSide, std::max(1, int(kDrawnSide / aspect)))
                         : QSize(std::max(1, int(kDrawnSide * aspect)), kDrawnSide);
}

QImage SealPicture::image(RenderControl *control) const
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_made)
        return m_image;
    if (m_bytes.empty()) {
        m_image = QImage();
    } else if (isPackage()) {
        RenderControl own;
        RenderControl &drawing = control ? *control : own;
        QImage drawn = m_drawPackage ? m_drawPackage(m_bytes, drawnSize(), drawing) : QImage();
        // What an aborted drawing left may be a part: the next look draws it again.
        if (drawing.isAborted())
            return QImage();
        m_image = std::move(drawn);
    } else
        m_image.loadFromData(m_bytes.data(), int(std::min<size_t>(m_bytes.size(), size_t(INT_MAX))));
    // Set even when decoding gave a null image, so bytes that are no picture are not tried again.
    m_made = true;
    return m_image;
}

bool SealPicture::isMade() const
{
    return m_made;
}

}  // namespace ofd
