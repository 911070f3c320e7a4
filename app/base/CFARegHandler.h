#pragma once
// Descriptors of the document types the program opens. Their association routines do nothing here: on
// Linux the file association is made per user by the preferences dialog.

#include <QList>
#include <QString>
#include <QStringList>

class CFARegHandler {
public:
    struct FileTypeEntry {
        // Builds an entry from a comma-separated extension text ("pdf" or "ofd,OFD"); empty parts are skipped.
        FileTypeEntry(int kind, const QString &typeName, const QString &description, const QString &extensions);

        int kind;
        QString typeName;
        QString description;
        QString filter;          // "*.pdf;*.PDF"
        QStringList extensions;  // ".pdf", ".PDF"
    };

    CFARegHandler();
    virtual ~CFARegHandler();

    void regFileExtAssoc(bool enable);
    void regFileExtAssoc(bool enable, bool allUsers, const QString &extensions);
    void regFileExtAssocs(const QString &extensions, const QString &typeName, const QString &description,
                          bool enable, bool &changed);

    QString appFilePath() const { return m_appFilePath; }
    QString appDirPath() const { return m_appDirPath; }
    QString appFileName() const { return m_appFileName; }

private:
    // Folder separators are backslashes in the two paths.
    QString m_appFilePath;
    QString m_appDirPath;
    QString m_appFileName;
};

// The types the program opens, in order: PDF, then OFD.
extern const QList<CFARegHandler::FileTypeEntry> CompressExtensions;
