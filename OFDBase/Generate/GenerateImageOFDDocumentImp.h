#pragma once
// Writes a one-page OFD package that shows a picture. The empty-package generator lays the skeleton in its
// temporary directory; each added picture is copied into Doc_0/Res under its own file name and listed in
// Doc_0/DocumentRes.xml, and the page gets one image object placed by the CTM and Boundary texts. The
// package is zipped by the skeleton's generator.
//
// Numbers taken from doubles are written in fixed notation with six decimals and a C-locale point
// ("210.000000").

#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTransform>

#include "Generate/GenerateOFDDocumentImp.h"

class GenerateImageOFDDocumentImp {
public:
    GenerateImageOFDDocumentImp();
    virtual ~GenerateImageOFDDocumentImp();
    GenerateImageOFDDocumentImp(const GenerateImageOFDDocumentImp &) = delete;
    GenerateImageOFDDocumentImp &operator=(const GenerateImageOFDDocumentImp &) = delete;

    // The skeleton: see GenerateOFDDocumentImp::generateNewOFD and save.
    bool generateNewOFD(const QString &path) { return packageGenerator.generateNewOFD(path); }
    bool save() { return packageGenerator.save(); }
    QString workingFolder() const { return packageGenerator.workingFolder(); }

    void setCTM(const QString &ctm) { ctmText = ctm; }
    void setBoundary(const QString &boundary) { boundaryText = boundary; }
    // The page box of Document.xml, "0 0 210 297" unless set; a landscape picture gets "0 0 297 210".
    void setPhysicalBox(const QString &box) { physicalBoxText = box; }

    // Copies the picture into the resource folder and rewrites the document, resource and page parts; false
    // when the file is missing, cannot be copied (a file of that name is already there) or a part cannot be
    // written. A path that fails after it was counted stays listed, as the resource list names every path
    // that was tried; the page shows the first picture that was copied.
    bool addImage(const QString &path);
    bool createDocumentResXml(const QString &base);
    bool createContentXml(const QString &base);
    bool createDocumentXml(const QString &base);

    // Fits the picture (pixels at dpi) into the page (millimetres), keeping its proportions and enlarging a
    // smaller one, centred; fills rect and returns its Boundary text. The dpi cancels out.
    static QString calculateBoundary(const QSizeF &page, const QSizeF &image, QRectF &rect, double dpi);
    static QString formatBoundary(const QRectF &rect);
    static QString formatCTM(const QTransform &matrix);
    // The CTM text of a uniform scale by the fitting factor.
    static QString calculateCTM(const QSizeF &page, const QSizeF &image, double dpi);
    // The uniform scale by the fitting factor and the fitted, centred box.
    static void calculateCTMAndBoundary(const QSizeF &page, const QSizeF &image, double dpi, QTransform &matrix,
                                        QRectF &rect);
    static double pxToMm(double pixels, double dpi);
    // A double in the generator's number form.
    static QString formatNumber(double value);

    int getImageCount() const { return imageCount; }
    const QStringList &getImagePaths() const { return imagePaths; }

private:
    GenerateOFDDocumentImp packageGenerator;
    int imageCount = 0;
    QStringList imagePaths;
    int shownImageId = 0;  // resource ID of the first picture that was copied; 0 while none was
    QString ctmText = "1 0 0 1 0 0";
    QString boundaryText = "0 0 210 297";
    QString physicalBoxText = "0 0 210 297";
};
