/*
 * Shows an SVG picture in a label and takes the label's size from it. Loading sets the size, and
 * painting then maps the picture to whatever size the label has.
 */
#include "SvgLabel.h"

#include <algorithm>
#include <cmath>

#include <QPainter>

#include "SkinLoader.h"

SvgLabel::SvgLabel(const QString &path, QWidget *parent)
    : QLabel(parent)
{
    if (skin::load(m_renderer, path))
        setFixedSize(m_renderer.defaultSize());
}

SvgLabel::SvgLabel(QWidget *parent)
    : QLabel(parent)
{
}

void SvgLabel::setSvgFilePath(const QString &path)
{
    // Load into a scratch renderer first: a failed load keeps the picture shown so far.
    QSvgRenderer candidate;
    if (!skin::load(candidate, path))
        return;
    // The scratch renderer cannot be copied, so the path is loaded a second time.
    skin::load(m_renderer, path);
    setFixedSize(m_renderer.defaultSize());
    update();
}

void SvgLabel::setAutoScaleEnabled(bool enabled)
{
    if (m_autoScale == enabled)
        return;
    m_autoScale = enabled;
    update();
}

void SvgLabel::paintEvent(QPaintEvent *event)
{
    if (!m_renderer.isValid()) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::SmoothPixmapTransform);
    const QSize own = m_renderer.defaultSize();
    QRect target = rect();
    // The size test avoids dividing by zero. A 40 x 40 picture in a 100 x 60 label gets the
    // smaller factor, 1.5, so it is drawn 60 x 60 at x = 20, y = 0.
    if (m_autoScale && own.width() >= 1 && own.height() >= 1) {
        const double f = std::min(double(width()) / own.width(), double(height()) / own.height());
        const int w = int(std::lround(f * own.width())), h = int(std::lround(f * own.height()));
        target = QRect((width() - w) / 2, (height() - h) / 2, w, h);
    }
    m_renderer.render(&painter, QRectF(target));
}
