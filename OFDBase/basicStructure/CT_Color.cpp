/*
 * Builds colours from clusters, component arrays or three integers, which are formatted as
 * blank-separated text and split into an array.
 */
#include "basicStructure/CT_Color.h"

#include "StrC.h"

namespace ofd {

CT_Color::CT_Color(std::shared_ptr<ColorClusterType> cluster)
{
    setColor(std::move(cluster));
}

CT_Color::CT_Color(ST_Array value) : Value(std::move(value)), Index(0) {}

void CT_Color::setColor(std::shared_ptr<ColorClusterType> cluster)
{
    if (cluster)
        clusters.push_back(std::move(cluster));
}

std::shared_ptr<ColorClusterType> CT_Color::getColor() const
{
    return clusters.empty() ? nullptr : clusters.front();
}

CT_Color CT_Color::rgb(int r, int g, int b)
{
    // Starts from the defaults, so Index stays -1, unlike the array constructor, which sets 0.
    CT_Color color;
    color.setValue(ST_Array(StrC::Format("%d %d %d", r, g, b), " "));
    return color;
}

CT_Color CT_Color::rgb(const int *values)
{
    return values ? rgb(values[0], values[1], values[2]) : CT_Color();
}

}  // namespace ofd
