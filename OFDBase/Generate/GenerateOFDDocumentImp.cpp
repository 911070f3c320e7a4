/*
 * Builds the smallest package tree in a temporary directory and zips it. generateNewOFD stores the
 * target path and writes the parts from the root downwards, making each folder before the part
 * that goes into it; save then walks the directory recursively and adds whatever files it finds
 * there. Files put into the working folder between the two calls therefore land in the package
 * too, which is how the image generator adds its pictures.
 */
#include "Generate/GenerateOFDDocumentImp.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include "Generate/GeneratedPart.h"
#include "libzippp/LIBZipArchive.h"

using namespace ofd::generate;

namespace {

const char *const kA4Box = "0 0 210 297";

// Folders and files of a folder, in the order the file system lists them.
QFileInfoList folderItems(const QString &folder)
{
    // NoDotAndDotDot keeps the recursion in compressSubFolder from entering the folder itself or
    // its parent.
    return QDir(folder).entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Unsorted);
}

}  // namespace

GenerateOFDDocumentImp::GenerateOFDDocumentImp()
{
    if (!tempDir.isValid())
        qDebug() << "Failed to create temporary directory.";
}

GenerateOFDDocumentImp::~GenerateOFDDocumentImp() = default;  // QTemporaryDir removes the tree

QString GenerateOFDDocumentImp::workingFolder() const
{
    return tempDir.isValid() ? tempDir.path() : QString();
}

bool GenerateOFDDocumentImp::generateNewOFD(const QString &path)
{
    // The path is kept even when building fails, and save does not check the tree, so a caller
    // goes on to save only after true here.
    outputPath = path;
    return !createOFDStructure().isEmpty();
}

QString GenerateOFDDocumentImp::createOFDStructure()
{
    // Without its own directory the generator would write relative to "/": nothing is written.
    const QString base = workingFolder();
    if (base.isEmpty() || !createOFDXml(base))
        return QString();
    QDir folder(base);
    // mkdir also fails for a folder that already exists, so one generator can build its tree only
    // once.
    if (!folder.mkdir("Doc_0")) {
        qDebug() << "Failed to create Doc_0 folder.";
        return QString();
    }
    if (!createDocumentXml(base + "/Doc_0"))
        return QString();
    if (!folder.mkdir("Doc_0/Pages")) {
        qDebug() << "Failed to create Pages folder.";
        return QString();
    }
    if (!folder.mkdir("Doc_0/Pages/Page_0")) {
        qDebug() << "Failed to create Page_0 folder.";
        return QString();
    }
    return createContentXml(base + "/Doc_0/Pages/Page_0") ? base : QString();
}

bool GenerateOFDDocumentImp::createOFDXml(const QString &folder)
{
    pugi::xml_document document;
    pugi::xml_node root = startPart(document, "ofd:OFD");
    root.append_attribute("DocType") = "OFD";
    root.append_attribute("Version") = "1.3";
    pugi::xml_node body = appendElement(root, "ofd:DocBody");
    appendElement(appendElement(body, "ofd:DocInfo"), "ofd:DocID");
    appendElement(body, "ofd:DocRoot", "Doc_0/Document.xml");
    return savePart(document, folder + "/OFD.xml");
}

bool GenerateOFDDocumentImp::createDocumentXml(const QString &folder)
{
    // The page's ID, 1, is the only one in an empty package and so the largest; the null resource
    // name leaves the DocumentRes element out.
    return writeDocumentXml(folder + "/Document.xml", 1, kA4Box, QString());
}

bool GenerateOFDDocumentImp::createContentXml(const QString &folder)
{
    pugi::xml_document document;
    startPart(document, "ofd:Page");
    return savePart(document, folder + "/Content.xml");
}

bool GenerateOFDDocumentImp::save()
{
    if (outputPath.isEmpty()) {
        qDebug() << "No OFD file path specified.";
        return false;
    }
    return compressFolder(workingFolder(), outputPath);
}

bool GenerateOFDDocumentImp::compressFolder(const QString &folder, const QString &zipPath)
{
    libzippp::LIBZipArchive archive(zipPath.toStdString(), "");
    // An empty folder name is refused before the archive is opened: QDir would take it for the
    // current directory, whose files would then be packed.
    if (folder.isEmpty() || !archive.open(libzippp::LIBZipArchive::New, false)) {
        qDebug() << "Failed to create ZIP file.";
        return false;
    }
    // A package with a missing part, or one that was never written, must not count as saved: the caller
    // would otherwise open whatever file was at the path before. Discarding leaves that file untouched.
    if (!compressSubFolder(archive, folder, QString())) {
        archive.discard();
        qDebug() << "Failed to add a file to the ZIP file.";
        return false;
    }
    // Adding the files is not enough for success: only a result of 0 from close counts as a
    // written package.
    if (archive.close() != 0) {
        archive.discard();
        qDebug() << "Failed to write ZIP file.";
        return false;
    }
    return true;
}

bool GenerateOFDDocumentImp::compressSubFolder(libzippp::LIBZipArchive &archive, const QString &folder,
                                               const QString &prefix)
{
    bool complete = true;
    for (const QFileInfo &item : folderItems(folder)) {
        // Entry names are relative to the package root and joined with "/": Page_0 under the
        // prefix "Doc_0/Pages" becomes "Doc_0/Pages/Page_0".
        const QString name = prefix.isEmpty() ? item.fileName() : prefix + "/" + item.fileName();
        // The call stands left of && so that the remaining items are still tried after a failure,
        // while complete stays false. A folder gets no entry of its own and shows only in its
        // files' names.
        if (item.isDir())
            complete = compressSubFolder(archive, item.filePath(), name) && complete;
        else
            complete = archive.addFile(name.toStdString(), item.filePath().toStdString()) && complete;
    }
    return complete;
}
