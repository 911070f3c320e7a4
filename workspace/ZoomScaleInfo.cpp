#include "ZoomScaleInfo.h"

#include <algorithm>
#include <cmath>

ZoomScaleInfo::ZoomScaleInfo()
{
    // Three steps hold single-precision values widened to double; exact matches against a canvas factor
    // that came from a step see those values.
    m_scales = {
        {0, double(0.12f), QStringLiteral("12%")},  {0, 0.25, QStringLiteral("25%")},
        {0, double(0.33f), QStringLiteral("33%")},  {0, 0.5, QStringLiteral("50%")},
        {0, double(0.66f), QStringLiteral("66%")},  {0, 1.0, QStringLiteral("100%")},
        {0, 1.25, QStringLiteral("125%")},          {0, 1.5, QStringLiteral("150%")},
        {0, 2.0, QStringLiteral("200%")},           {0, 4.0, QStringLiteral("400%")},
    };
}

int ZoomScaleInfo::matchingStep(double factor) const
{
    for (int i = 0; i < m_scales.size(); ++i)
        if (m_scales[i].scale == factor)
            return i;
    int nearest = 0;
    for (int i = 1; i < m_scales.size(); ++i)
        if (std::fabs(m_scales[i].scale - factor) < std::fabs(m_scales[nearest].scale - factor))
            nearest = i;
    return nearest;
}

// A step in never makes the page smaller, nor a step out larger: a factor typed past the last step (6400 %)
// stays where it is on a step in, where the nearest step's next one (400 %) would shrink it sixteen times.
double ZoomScaleInfo::zoominScale(double factor) const
{
    const int step = matchingStep(factor);
    return std::max(factor, m_scales[std::min(step + 1, int(m_scales.size()) - 1)].scale);
}

double ZoomScaleInfo::zoomoutScale(double factor) const
{
    const int step = matchingStep(factor);
    return std::min(factor, m_scales[std::max(step - 1, 0)].scale);
}

QString ZoomScaleInfo::zoomText(double factor)
{
    return QStringLiteral("%1%").arg(factor * 100, 0, 'g', 6);
}
