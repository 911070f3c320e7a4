#pragma once
// One entry of the start page's lists: a recorded file of the history, or a file found on the desktop.
// Values are copies; nothing here refers back to the database.
#include <QMap>
#include <QString>
#include <QVariant>

struct HistoryInfo {
    QString filePath;    // the stored (normalised) path, spelt as the file system spells it
    qint64 fileSize = 0; // bytes
    QString fileFormat;  // "ofd" or "pdf"
    qint64 openedTime = 0; // seconds since the epoch
    QString thumbPath;
    bool isFaved = false;
    QString fileName;    // name with extension of filePath; not stored

    // Fills an entry from one row map of the history database.
    static HistoryInfo fromRow(const QMap<QString, QVariant> &row);
};
