/*
 * Hit testing of highlights, and the address and page position that a link annotation stores.
 */
#include "qpdfannot.h"

#include <algorithm>

bool QPdfHightLightAnnot::pointIn(const QPointF &point) const
{
    return std::any_of(m_boundaries.begin(), m_boundaries.end(),
                       [&point](const QRectF &rect) { return rect.contains(point); });
}

void QPdfLinkAnnot::setUrl(const QString &url)
{
    const bool known = url.contains(QLatin1String("http://")) || url.contains(QLatin1String("https://")) ||
                       url.contains(QLatin1String("file://"));
    m_url = known ? url : QStringLiteral("unknow://") + url;
}

void QPdfLinkAnnot::setPage(int index, float x, float y)
{
    m_pageIndex = index;
    m_offsetX = x;
    m_offsetY = y;
}
