#include "SkinScan.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace marvane::test {

namespace {

int lineOf(const QString &text, qsizetype offset)
{
    return int(text.left(offset).count(QLatin1Char('\n'))) + 1;
}

bool isSkippedFolder(const QString &relativePath)
{
    const QString first = relativePath.section(QLatin1Char('/'), 0, 0);
    return first == QLatin1String("tests") || first.startsWith(QLatin1String("build")) ||
           first.startsWith(QLatin1Char('.'));
}

}  // namespace

QList<SkinReference> skinReferencesIn(const QString &text, const QString &fileName)
{
    // The stem helper first, so its literal is not also read as a (missing) file of its own.
    static const QRegularExpression stemCall(
        QStringLiteral(R"re(skinStates\s*\(\s*(?:QStringLiteral\s*\(\s*|u)?"(:/Skin/[^"]*)")re"));
    static const QRegularExpression literal(QStringLiteral(R"re("(:/Skin/[^"\\]*)")re"));
    static const QRegularExpression styleUrl(QStringLiteral(R"re(url\(\s*\\?['"]?(:/Skin/[^)'"\s\\]+))re"));

    QList<SkinReference> found;
    QList<qsizetype> stemLiterals;
    QList<qsizetype> literalStarts;
    auto add = [&](const QString &path, qsizetype offset) {
        found.append({path, fileName + QLatin1Char(':') + QString::number(lineOf(text, offset))});
    };

    for (auto it = stemCall.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        stemLiterals.append(m.capturedStart(1) - 1);
        for (const char *state : {"_normal.svg", "_hover.svg", "_pressed.svg", "_disabled.svg"})
            add(m.captured(1) + QLatin1String(state), m.capturedStart(1));
    }
    for (auto it = literal.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        if (stemLiterals.contains(m.capturedStart(0)) || m.captured(1).endsWith(QLatin1Char('/')))
            continue;
        literalStarts.append(m.capturedStart(1));
        add(m.captured(1), m.capturedStart(1));
    }
    for (auto it = styleUrl.globalMatch(text); it.hasNext();) {
        const auto m = it.next();
        // url(":/Skin/...") in a style sheet file is also a complete literal: take it once
        if (!literalStarts.contains(m.capturedStart(1)))
            add(m.captured(1), m.capturedStart(1));
    }
    return found;
}

QList<SkinReference> skinReferencesBelow(const QString &root)
{
    QList<SkinReference> found;
    const QDir base(root);
    QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h"), QStringLiteral("*.qss"),
                           QStringLiteral("*.qrc")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString relative = base.relativeFilePath(path);
        if (isSkippedFolder(relative))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        found += skinReferencesIn(QString::fromUtf8(file.readAll()), relative);
    }
    return found;
}

}  // namespace marvane::test
