#pragma once
// A document of scanned-looking pages for the benchmarks: every page one full-page picture, 794 x 1122 pixels
// (A4 at 96 dpi), on a page of 100.8 x 142.6 mm, so that at 96 dpi the picture is shown at 381 x 539 device
// pixels (reduced a little more than twice each way) and at 150 dpi at 595 x 842 (not reduced). Each page has
// a picture of its own, as a scanner writes them. Built with the test helpers; returns the file's path, or an
// empty text when it could not be made.

#include <string>

#include <QBuffer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include "TestSupport.h"

namespace bench {

// A page of printed lines and a coloured figure, with a faint grain as a scanner leaves.
inline QImage scannedPage(int number)
{
    QImage page(794, 1122, QImage::Format_RGB32);
    page.fill(Qt::white);
    QPainter painter(&page);
    painter.setFont(QFont(QStringLiteral("Noto Sans CJK SC"), 11));
    painter.setPen(QColor(30, 30, 30));
    for (int line = 0; line < 40; ++line)
        painter.drawText(60, 80 + line * 24,
                         QStringLiteral("第%1页 第%2行 the quick brown fox jumps over the lazy dog 0123456789")
                             .arg(number)
                             .arg(line + 1));
    QLinearGradient figure(500, 700, 740, 1000);
    figure.setColorAt(0, QColor(200, 60, 40));
    figure.setColorAt(1, QColor(40, 90, 200));
    painter.fillRect(500, 700, 240, 300, figure);
    painter.end();
    for (int y = 0; y < page.height(); ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(page.scanLine(y));
        for (int x = (y * 7 + number) % 5; x < page.width(); x += 5)
            row[x] = qRgb(qMax(0, qRed(row[x]) - 6), qMax(0, qGreen(row[x]) - 6), qMax(0, qBlue(row[x]) - 6));
    }
    return page;
}

// Writes the document of `pageCount` picture pages in `format` ("PNG" or "JPEG") to `target`.
inline bool writePicturePagesOfd(const QString &target, int pageCount = 36, const char *format = "PNG")
{
    const std::string ns = R"( xmlns:ofd="http://www.ofdspec.org/2016")";
    const std::string extension = std::string(format) == "PNG" ? "png" : "jpg";
    marvane::test::ZipEntries entries;
    entries["OFD.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:OFD" + ns +
                         R"( Version="1.1" DocType="OFD"><ofd:DocBody><ofd:DocInfo><ofd:DocID>pictures</ofd:DocID>)"
                         R"(</ofd:DocInfo><ofd:DocRoot>Doc_0/Document.xml</ofd:DocRoot></ofd:DocBody></ofd:OFD>)";
    std::string media;
    std::string pages;
    for (int page = 0; page < pageCount; ++page) {
        const std::string number = std::to_string(page + 1);
        const std::string resource = std::to_string(1000 + page);
        const std::string file = "page_" + number + "." + extension;
        media += "<ofd:MultiMedia ID=\"" + resource + "\" Type=\"Image\" Format=\"" + format + "\"><ofd:MediaFile>" +
                 file + "</ofd:MediaFile></ofd:MultiMedia>";
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        if (!scannedPage(page + 1).save(&buffer, format))
            return false;
        entries["Doc_0/Res/" + file] = bytes.toStdString();
        pages += "<ofd:Page ID=\"" + std::to_string(page + 10) + "\" BaseLoc=\"Pages/Page_" + number + "/Content.xml\"/>";
        entries["Doc_0/Pages/Page_" + number + "/Content.xml"] =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Page" + ns +
            R"(><ofd:Content><ofd:Layer ID="2"><ofd:ImageObject ID="3" ResourceID=")" + resource +
            R"(" Boundary="0 0 100.8 142.6" CTM="100.8 0 0 142.6 0 0"/></ofd:Layer></ofd:Content></ofd:Page>)";
    }
    entries["Doc_0/DocumentRes.xml"] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Res" + ns +
                                       R"( BaseLoc="Res"><ofd:MultiMedias>)" + media + "</ofd:MultiMedias></ofd:Res>";
    entries["Doc_0/Document.xml"] =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><ofd:Document" + ns +
        R"(><ofd:CommonData><ofd:MaxUnitID>5000</ofd:MaxUnitID><ofd:PageArea><ofd:PhysicalBox>0 0 100.8 142.6)"
        R"(</ofd:PhysicalBox></ofd:PageArea><ofd:DocumentRes>DocumentRes.xml</ofd:DocumentRes></ofd:CommonData>)"
        "<ofd:Pages>" + pages + "</ofd:Pages></ofd:Document>";
    return marvane::test::writeZip(target, entries);
}

}  // namespace bench
