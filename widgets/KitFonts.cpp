#include "KitFonts.h"

#include <QFont>
#include <QStringList>

void installKitFontSubstitutions()
{
    const QString family = QStringLiteral("Microsoft YaHei");
    const QStringList substitutes = {QStringLiteral("Noto Sans CJK SC"), QStringLiteral("WenQuanYi Micro Hei")};
    // insertSubstitutions appends: calling twice must not leave the list with doubles.
    QStringList missing;
    const QStringList present = QFont::substitutes(family);
    for (const QString &substitute : substitutes) {
        if (!present.contains(substitute, Qt::CaseInsensitive))  // Qt keeps them in lower case
            missing << substitute;
    }
    if (!missing.isEmpty())
        QFont::insertSubstitutions(family, missing);
}
