/*
 * Expands a comma-separated extension text into a dialog-style filter and dotted suffixes, and
 * uses that to build the list of openable types during static initialisation. A handler only
 * captures the running program's path, folder and file name when constructed.
 */
#include "CFARegHandler.h"

#include <QCoreApplication>
#include <QFileInfo>

CFARegHandler::FileTypeEntry::FileTypeEntry(int kind, const QString &typeName, const QString &description,
                                            const QString &extensions)
    : kind(kind), typeName(typeName), description(description)
{
    QStringList filters;
    // Parts are not trimmed: "ofd,,OFD" gives "*.ofd;*.OFD" and ".ofd", ".OFD", but a space after
    // a comma would end up in both forms.
    for (const QString &extension : extensions.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        filters.append(QStringLiteral("*.") + extension);
        this->extensions.append(QLatin1Char('.') + extension);
    }
    filter = filters.join(QLatin1Char(';'));
}

const QList<CFARegHandler::FileTypeEntry> CompressExtensions = {
    {1, QStringLiteral("PDF"), QStringLiteral("PDF documents"), QStringLiteral("pdf")},
    {1, QStringLiteral("OFD"), QStringLiteral("OFD documents"), QStringLiteral("ofd")},
};

CFARegHandler::CFARegHandler()
{
    // Qt knows the program path only once the application object exists, so construct a handler
    // after it.
    const QFileInfo program(QCoreApplication::applicationFilePath());
    m_appFilePath = program.absoluteFilePath().replace(QLatin1Char('/'), QLatin1Char('\\'));
    m_appDirPath = program.absolutePath().replace(QLatin1Char('/'), QLatin1Char('\\'));
    m_appFileName = program.fileName();
}

CFARegHandler::~CFARegHandler() = default;

void CFARegHandler::regFileExtAssoc(bool) {}

void CFARegHandler::regFileExtAssoc(bool, bool, const QString &) {}

void CFARegHandler::regFileExtAssocs(const QString &, const QString &, const QString &, bool, bool &) {}
