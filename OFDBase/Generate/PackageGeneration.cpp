#include "Generate/PackageGeneration.h"

#include <QDebug>
#include <QImage>

#include "Generate/GenerateImageOFDDocumentImp.h"
#include "Generate/GenerateOFDDocumentImp.h"

namespace ofd {

namespace {

const double kScreenDpi = 96;

}  // namespace

bool writeEmptyPackage(const std::string &path)
{
    GenerateOFDDocumentImp generator;
    if (!generator.generateNewOFD(QString::fromStdString(path)) || !generator.save()) {
        qDebug() << "Failed to save PDF file.";
        return false;
    }
    return true;
}

bool writeImagePackage(const std::string &path, const std::vector<std::string> &images)
{
    if (images.empty())
        return false;
    const QImage first(QString::fromStdString(images.front()));
    if (first.isNull())
        return false;

    const bool landscape = first.width() > first.height();
    const QSizeF page = landscape ? QSizeF(297, 210) : QSizeF(210, 297);
    QRectF fitted;
    const QString boundary = GenerateImageOFDDocumentImp::calculateBoundary(page, first.size(), fitted, kScreenDpi);
    // The CTM stretches the picture's unit square to the fitted size; the Boundary places it.
    const QString ctm = QString("%1 0 0 %2 0 0")
                            .arg(GenerateImageOFDDocumentImp::formatNumber(fitted.width()),
                                 GenerateImageOFDDocumentImp::formatNumber(fitted.height()));

    GenerateImageOFDDocumentImp generator;
    if (!generator.generateNewOFD(QString::fromStdString(path))) {
        qDebug() << "Failed to save PDF file.";
        return false;
    }
    generator.setCTM(ctm);
    generator.setBoundary(boundary);
    // The page box follows the picture's orientation, so that a landscape picture lies on its page.
    generator.setPhysicalBox(QString("0 0 %1 %2").arg(page.width()).arg(page.height()));

    bool anyAdded = false;
    for (const std::string &image : images) {
        if (generator.addImage(QString::fromStdString(image)))
            anyAdded = true;
        else
            qDebug() << "Failed to add image to PDF file.";
    }
    // Without a picture the package would be a blank page reported as the picture's document.
    if (!anyAdded || !generator.save()) {
        qDebug() << "Failed to save PDF file.";
        return false;
    }
    return true;
}

}  // namespace ofd
