/*
 * Adds pictures to the package tree that the skeleton generator builds. Each addImage copies one
 * file, then writes the resource list, the page and the document root anew from the collected
 * paths, IDs and texts, so the three parts agree after each success. The tree must exist first,
 * through generateNewOFD, and the CTM, Boundary and page box texts must be set before the addImage
 * that is to write them. The static functions stand apart from this state: they fit a picture to a
 * page and turn numbers into text.
 */
#include "Generate/GenerateImageOFDDocumentImp.h"

#include <algorithm>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "Generate/GeneratedPart.h"

using namespace ofd::generate;

namespace {

// Object IDs are unique across the document: the page is 1, its layer 2, the picture object 3, and the
// pictures' resources follow from 4 on, so the largest ID (MaxUnitID) is 3 + the number of pictures.
const int kLayerId = 2;
const int kImageObjectId = 3;

// Picture 1 gets ID 4, picture 2 gets 5. Counting must start at 1, as 0 would give the picture
// object's own ID.
int mediaId(int picture)  // picture counts from 1
{
    return kImageObjectId + picture;
}

}  // namespace

GenerateImageOFDDocumentImp::GenerateImageOFDDocumentImp() = default;

GenerateImageOFDDocumentImp::~GenerateImageOFDDocumentImp() = default;

bool GenerateImageOFDDocumentImp::addImage(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        qDebug() << "Image file does not exist:" << path;
        return false;
    }
    // From here on the path keeps its number: list and count grow together and nothing is taken
    // out again. If the second of three copies fails, the third picture still gets ID 6.
    imagePaths.append(path);
    ++imageCount;

    const QString base = workingFolder();
    const QString resFolder = base + "/Doc_0/Res";
    // The empty check comes first, as resFolder would otherwise be "/Doc_0/Res" at the root of the
    // file system.
    if (base.isEmpty() || !QDir().mkpath(resFolder) ||
        !QFile::copy(path, resFolder + "/" + QFileInfo(path).fileName())) {
        qDebug() << "Failed to copy image to Res folder:" << path;
        return false;
    }
    // 0 can stand for "none yet" because mediaId gives 4 or more. This must be set before the
    // parts are written, as createContentXml reads it.
    if (shownImageId == 0)
        shownImageId = mediaId(imageCount);
    return createDocumentResXml(base) && createContentXml(base) && createDocumentXml(base);
}

bool GenerateImageOFDDocumentImp::createDocumentResXml(const QString &base)
{
    pugi::xml_document document;
    pugi::xml_node root = startPart(document, "ofd:Res");
    root.append_attribute("BaseLoc") = "Res";
    pugi::xml_node list = appendElement(root, "ofd:MultiMedias");
    int picture = 0;
    // The position in the list gives the ID, just as addImage counted it, so the page's ResourceID
    // meets its entry here.
    for (const QString &path : imagePaths) {
        const QFileInfo file(path);
        pugi::xml_node media = appendElement(list, "ofd:MultiMedia");
        appendAttribute(media, "ID", QString::number(mediaId(++picture)));
        media.append_attribute("Type") = "Image";
        appendAttribute(media, "Format", file.suffix().toUpper());
        appendElement(media, "ofd:MediaFile", file.fileName());
    }
    return savePart(document, base + "/Doc_0/DocumentRes.xml");
}

bool GenerateImageOFDDocumentImp::createContentXml(const QString &base)
{
    pugi::xml_document document;
    pugi::xml_node root = startPart(document, "ofd:Page");
    pugi::xml_node layer = appendElement(appendElement(root, "ofd:Content"), "ofd:Layer");
    appendAttribute(layer, "ID", QString::number(kLayerId));
    pugi::xml_node image = appendElement(layer, "ofd:ImageObject");
    image.append_attribute("BlendMode") = "Normal";
    appendAttribute(image, "ID", QString::number(kImageObjectId));
    appendAttribute(image, "CTM", ctmText);
    appendAttribute(image, "Boundary", boundaryText);
    // The CTM and Boundary were fitted to the first picture: showing a later one there would distort it.
    appendAttribute(image, "ResourceID", QString::number(shownImageId));
    return savePart(document, base + "/Doc_0/Pages/Page_0/Content.xml");
}

bool GenerateImageOFDDocumentImp::createDocumentXml(const QString &base)
{
    return writeDocumentXml(base + "/Doc_0/Document.xml", mediaId(imageCount), physicalBoxText, "DocumentRes.xml");
}

QString GenerateImageOFDDocumentImp::calculateBoundary(const QSizeF &page, const QSizeF &image, QRectF &rect,
                                                       double dpi)
{
    QTransform scale;
    calculateCTMAndBoundary(page, image, dpi, scale, rect);
    return formatBoundary(rect);
}

QString GenerateImageOFDDocumentImp::formatBoundary(const QRectF &rect)
{
    return QString("%1 %2 %3 %4")
        .arg(formatNumber(rect.x()), formatNumber(rect.y()), formatNumber(rect.width()), formatNumber(rect.height()));
}

QString GenerateImageOFDDocumentImp::formatCTM(const QTransform &matrix)
{
    return QString("%1 %2 %3 %4 %5 %6")
        .arg(formatNumber(matrix.m11()), formatNumber(matrix.m12()), formatNumber(matrix.m21()),
             formatNumber(matrix.m22()), formatNumber(matrix.dx()), formatNumber(matrix.dy()));
}

QString GenerateImageOFDDocumentImp::calculateCTM(const QSizeF &page, const QSizeF &image, double dpi)
{
    QTransform scale;
    QRectF rect;
    calculateCTMAndBoundary(page, image, dpi, scale, rect);
    return formatCTM(scale);
}

void GenerateImageOFDDocumentImp::calculateCTMAndBoundary(const QSizeF &page, const QSizeF &image, double dpi,
                                                          QTransform &matrix, QRectF &rect)
{
    const QSizeF imageMm(pxToMm(image.width(), dpi), pxToMm(image.height(), dpi));
    // The smaller ratio makes both sides fit. 960 x 480 pixels at 96 dpi are 254 x 127 mm; on a
    // 297 x 210 page the ratios are about 1.169 and 1.654, so the picture becomes 297 x 148.5 mm
    // and lies at x 0, y 30.75. Neither the picture's sides nor the dpi may be zero, as they end
    // up as divisors.
    const double factor = std::min(page.width() / imageMm.width(), page.height() / imageMm.height());
    const QSizeF fitted = imageMm * factor;
    matrix = QTransform::fromScale(factor, factor);
    rect = QRectF((page.width() - fitted.width()) / 2, (page.height() - fitted.height()) / 2, fitted.width(),
                  fitted.height());
}

double GenerateImageOFDDocumentImp::pxToMm(double pixels, double dpi)
{
    return pixels / dpi * 25.4;
}

QString GenerateImageOFDDocumentImp::formatNumber(double value)
{
    // Precision -1 stands for Qt's default of six decimals, so 30.75 becomes "30.750000".
    QString text = QString("%1").arg(value, 0, 'f', -1);
    // A value a hair below zero (a rounding residue of the fit) is written as zero, not "-0.000000".
    if (text.startsWith('-') && text.toDouble() == 0)
        text.remove(0, 1);
    return text;
}
