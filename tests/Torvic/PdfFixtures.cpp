#include "PdfFixtures.h"

#include <cstdio>

#include <QFile>
#include <QProcess>

namespace torvic::test {

std::string buildPdf(const std::vector<std::string> &objects, const std::string &trailer)
{
    std::string pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R " + trailer + " >>\n";
    pdf += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

std::string streamObject(const std::string &data, const std::string &dictionary)
{
    return "<< /Length " + std::to_string(data.size()) + " " + dictionary + " >>\nstream\n" + data +
           "\nendstream";
}

int pageObjectNumber(int index)
{
    return 4 + 2 * index;
}

int firstExtraObject(int pageCount)
{
    return 4 + 2 * pageCount;
}

std::string pagesPdf(int pageCount, const std::vector<std::string> &contents, const std::vector<std::string> &pageExtra,
                     const std::vector<std::string> &extraObjects, const std::string &catalogExtra,
                     const std::string &trailer)
{
    std::string kids;
    for (int i = 0; i < pageCount; ++i)
        kids += std::to_string(pageObjectNumber(i)) + " 0 R ";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageCount) + " >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    };
    for (int i = 0; i < pageCount; ++i) {
        const std::string extra = size_t(i) < pageExtra.size() ? pageExtra[size_t(i)] : std::string();
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> "
                          "/ExtGState << /Half << /ca 0.5 >> >> >> /Contents " +
                          std::to_string(pageObjectNumber(i) + 1) + " 0 R " + extra + " >>");
        objects.push_back(streamObject(size_t(i) < contents.size() ? contents[size_t(i)] : std::string()));
    }
    objects.insert(objects.end(), extraObjects.begin(), extraObjects.end());
    return buildPdf(objects, trailer);
}

std::string utf16String(const QString &text)
{
    std::string hex = "<FEFF";
    for (QChar c : text) {
        char unit[8];
        std::snprintf(unit, sizeof unit, "%04X", unsigned(c.unicode()));
        hex += unit;
    }
    return hex + ">";
}

bool writeBytes(const QString &path, const std::string &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

bool runQpdf(const QStringList &arguments)
{
    QProcess qpdf;
    qpdf.start("qpdf", arguments);
    if (!qpdf.waitForFinished(60000))
        return false;
    return qpdf.exitStatus() == QProcess::NormalExit && (qpdf.exitCode() == 0 || qpdf.exitCode() == 3);
}

}  // namespace torvic::test
