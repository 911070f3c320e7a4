#pragma once
// Writes a new OFD package holding one empty A4 page. The folder tree and the XML parts are built in a
// private temporary directory, which is then zipped into the target file; the directory goes with the
// generator. The image generator builds its package on this skeleton and zips it the same way.
//
// The package (entry names):
//   OFD.xml                          the package root, naming Doc_0/Document.xml
//   Doc_0/Document.xml               the document root: one page of 210 x 297 mm
//   Doc_0/Pages/Page_0/Content.xml   the empty page
// Messages go to Qt's debug output.

#include <QString>
#include <QTemporaryDir>

namespace libzippp {
class LIBZipArchive;
}

class GenerateOFDDocumentImp {
public:
    // Makes the temporary directory (a failure is reported and every later write fails).
    GenerateOFDDocumentImp();
    // Removes the temporary directory with everything in it.
    ~GenerateOFDDocumentImp();
    GenerateOFDDocumentImp(const GenerateOFDDocumentImp &) = delete;
    GenerateOFDDocumentImp &operator=(const GenerateOFDDocumentImp &) = delete;

    // Remembers the target path and builds the package tree; true when the tree is complete.
    bool generateNewOFD(const QString &path);
    // Writes every folder and part; the temporary directory's path, or "" when anything failed.
    QString createOFDStructure();
    bool createOFDXml(const QString &folder);
    bool createDocumentXml(const QString &folder);
    bool createContentXml(const QString &folder);

    // Zips the temporary directory into the target path; false when no path was given or the zip could not
    // be written completely (an existing file at the path is then left as it was).
    bool save();
    bool compressFolder(const QString &folder, const QString &zipPath);
    // Adds the folder's files under "prefix/name" (plain names for an empty prefix), recursing into folders.
    // False when a file could not be added.
    bool compressSubFolder(libzippp::LIBZipArchive &archive, const QString &folder, const QString &prefix);

    // The temporary directory holding the package tree; "" when it could not be made.
    QString workingFolder() const;
    const QString &getOutputPath() const { return outputPath; }

private:
    QTemporaryDir tempDir;
    QString outputPath;
};
