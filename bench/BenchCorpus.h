#pragma once

#include <QDir>
#include <QString>

// A file of the real-document corpus: $MARVANE_CORPUS when set, else tests/corpus of the repository.
inline QString corpusFile(const QString &relative)
{
    QString corpus = qEnvironmentVariable("MARVANE_CORPUS");
    if (corpus.isEmpty())
        corpus = QStringLiteral(MARVANE_SOURCE_DIR "/tests/corpus");
    return QDir(corpus).filePath(relative);
}
