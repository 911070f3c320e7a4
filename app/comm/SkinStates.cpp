/*
 * Appends the four state suffixes to a stem, in SkinStates' field order.
 */
#include "SkinStates.h"

SkinStates skinStates(const QString &stem)
{
    return {stem + QStringLiteral("_normal.svg"), stem + QStringLiteral("_hover.svg"),
            stem + QStringLiteral("_pressed.svg"), stem + QStringLiteral("_disabled.svg")};
}
