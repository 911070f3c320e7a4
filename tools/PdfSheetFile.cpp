/*
 * Writes a PDF front to back in a single pass, noting the byte offset of each object for the
 * cross-reference table at the end. After open(), newSheet() starts a page; draw calls send image
 * objects straight to the file but gather drawing operators in m_content, which endSheet() writes
 * with the page object. finish() adds the page tree and catalog, once the page numbers are known,
 * and renames the temporary file over the target.
 */
#include "PdfSheetFile.h"

#include <cstdio>

#include <QDateTime>

namespace {

QByteArray number(double value)
{
    // Fixed point without trailing zeros: PDF has no exponent form.
    QByteArray text = QByteArray::number(value, 'f', 4);
    // Stops once the point is gone, so whole numbers keep their zeros: 100.0000 becomes 100, and
    // 0.1200 becomes 0.12.
    while (text.contains('.') && (text.endsWith('0') || text.endsWith('.')))
        text.chop(1);
    // A tiny negative value such as -0.00001 rounds to -0.0000 and is trimmed to -0.
    return text == "-0" ? QByteArray("0") : text;
}

// A text string as UTF-16BE with its byte order mark, in hex: any title, whatever its characters.
QByteArray textString(const QString &text)
{
    QByteArray hex = "<FEFF";
    // Works on UTF-16 units: A becomes 0041, and a character outside the basic plane gives its two
    // surrogates.
    for (const QChar c : text)
        hex += QByteArray::number(c.unicode(), 16).rightJustified(4, '0').toUpper();
    return hex + '>';
}

// Objects with fixed numbers; pages, contents and images follow.
constexpr int kCatalog = 1;
// Fixed in advance because each page names its parent before the tree is written.
constexpr int kPageTree = 2;
constexpr int kInfo = 3;

}  // namespace

// The temporary file sits in the target's directory, so the final rename stays within one file
// system. The resolution is at least 1 because newSheet() divides by it.
PdfSheetFile::PdfSheetFile(const QString &path, const QString &title, int dotsPerInch)
    : m_path(path), m_file(path + QStringLiteral(".XXXXXX")), m_title(title), m_dotsPerInch(std::max(1, dotsPerInch))
{
}

// Not finished: the temporary file goes with the writer and the target keeps what it had.
PdfSheetFile::~PdfSheetFile() = default;

bool PdfSheetFile::open()
{
    if (m_opened || !m_file.open())
        return false;
    // QTemporaryFile creates its file for the owner alone, and the renamed file would keep that.
    m_file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                          QFileDevice::ReadOther);
    m_opened = true;
    // Slots 0 to 3 are reserved here, so the first object from beginObject() gets number 4.
    m_offsets.assign(kInfo + 1, 0);
    write("%PDF-1.4\n%\xE2\xE3\xCF\xD3\n");
    m_offsets[kInfo] = m_written;
    write(QByteArray::number(kInfo) + " 0 obj\n<< /Title " + textString(m_title) + " /Producer " +
          textString(QStringLiteral("Marvane")) + " /CreationDate (D:" +
          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() +
          "Z) >>\nendobj\n");
    return true;
}

int PdfSheetFile::beginObject()
{
    // An object's number is its index in m_offsets, and the offset must be taken before its header
    // is written. The caller closes the object before beginning another.
    m_offsets.push_back(m_written);
    const int object = int(m_offsets.size()) - 1;
    write(QByteArray::number(object) + " 0 obj\n");
    return object;
}

void PdfSheetFile::write(const QByteArray &bytes)
{
    // Counts the bytes asked for even if the write falls short; m_failed then stays set and keeps
    // finish() from replacing the target.
    m_written += bytes.size();
    if (m_file.write(bytes) != bytes.size())
        m_failed = true;
}

bool PdfSheetFile::newSheet(const QPageLayout &layout)
{
    if (!m_opened)
        return false;
    // Must come before m_paper, m_content and m_images are overwritten, as the previous page is
    // written from them.
    endSheet();
    // As Qt's PDF device places a page: whole points for the paper, device pixels from the paint rectangle's
    // top left, y downwards.
    const QRect paper = layout.fullRectPoints();
    const QRect paint = layout.paintRectPixels(m_dotsPerInch);
    if (paper.width() <= 0 || paper.height() <= 0)
        return false;
    m_paper = paper.size();
    // At 600 dots per inch the scale is 0.12. With paper 842 points high and a paint rectangle at
    // pixel (100, 100), the matrix is 0.12 0 0 -0.12 12 830: pixel row 0 lies 12 points below the
    // paper's top edge.
    const double scale = 72.0 / m_dotsPerInch;
    m_content = number(scale) + " 0 0 " + number(-scale) + ' ' + number(paint.left() * scale) + ' ' +
                number(m_paper.height() - paint.top() * scale) + " cm\n";
    m_images.clear();
    m_inSheet = true;
    return true;
}

// The image object can go to the file in mid-sheet because the sheet's operators are still in
// memory. A place at (10, 20) of 100 x 50 gives the matrix 100 0 0 -50 10 70, which puts the
// image's top row at 70 - 50 = 20. Without a ready JPEG the image is compressed here.
void PdfSheetFile::drawImage(const QRectF &place, const QImage &image, const JpegImage &given)
{
    if (!m_inSheet || place.isEmpty())
        return;
    const JpegImage jpeg = given.data.isEmpty() ? JpegImage::compress(image) : given;
    if (jpeg.data.isEmpty())
        return;
    const int object = beginObject();
    write("<< /Type /XObject /Subtype /Image /Width " + QByteArray::number(jpeg.width) + " /Height " +
          QByteArray::number(jpeg.height) + " /ColorSpace " + (jpeg.gray ? "/DeviceGray" : "/DeviceRGB") +
          " /BitsPerComponent 8 /Filter /DCTDecode /Length " + QByteArray::number(jpeg.data.size()) +
          " >>\nstream\n");
    write(jpeg.data);
    write("\nendstream\nendobj\n");
    // The image's unit square, its first row at the top, onto the place.
    m_content += "q " + number(place.width()) + " 0 0 " + number(-place.height()) + ' ' + number(place.left()) +
                 ' ' + number(place.bottom()) + " cm /Im" + QByteArray::number(m_images.size()) + " Do Q\n";
    // Added after the operators are built: the size before this push is the index in the /Im name,
    // and endSheet() lists the images under the same indexes.
    m_images.push_back(object);
}

void PdfSheetFile::drawFrame(const QRect &rect, double width)
{
    if (!m_inSheet)
        return;
    const QColor gray(Qt::gray);
    m_content += "q " + number(gray.redF()) + ' ' + number(gray.greenF()) + ' ' + number(gray.blueF()) + " RG " +
                 number(width) + " w 2 J 2 j " + number(rect.x()) + ' ' + number(rect.y()) + ' ' +
                 number(rect.width()) + ' ' + number(rect.height()) + " re S Q\n";
}

void PdfSheetFile::endSheet()
{
    if (!m_inSheet)
        return;
    // Cleared at once, so finish() or the next newSheet() cannot write the same page twice.
    m_inSheet = false;
    const int contents = beginObject();
    write("<< /Length " + QByteArray::number(m_content.size()) + " >>\nstream\n");
    write(m_content);
    // Each piece of the content ends with a newline, so this keyword starts on its own line.
    write("endstream\nendobj\n");
    QByteArray images;
    for (size_t index = 0; index < m_images.size(); ++index)
        images += " /Im" + QByteArray::number(qulonglong(index)) + ' ' + QByteArray::number(m_images[index]) + " 0 R";
    m_pages.push_back(beginObject());
    write("<< /Type /Page /Parent " + QByteArray::number(kPageTree) + " 0 R /MediaBox [0 0 " +
          QByteArray::number(m_paper.width()) + ' ' + QByteArray::number(m_paper.height()) +
          "] /Resources << /XObject <<" + images + " >> >> /Contents " + QByteArray::number(contents) +
          " 0 R >>\nendobj\n");
    m_content.clear();
}

bool PdfSheetFile::finish()
{
    if (!m_opened)
        return false;
    endSheet();
    QByteArray kids;
    for (const int page : m_pages)
        kids += ' ' + QByteArray::number(page) + " 0 R";
    m_offsets[kPageTree] = m_written;
    write(QByteArray::number(kPageTree) + " 0 obj\n<< /Type /Pages /Kids [" + kids + " ] /Count " +
          QByteArray::number(qulonglong(m_pages.size())) + " >>\nendobj\n");
    m_offsets[kCatalog] = m_written;
    write(QByteArray::number(kCatalog) + " 0 obj\n<< /Type /Catalog /Pages " + QByteArray::number(kPageTree) +
          " 0 R >>\nendobj\n");
    // Taken before the table is written, because startxref must point at its first byte.
    const qint64 table = m_written;
    // Each entry is exactly 20 bytes, as readers compute an entry's position from its object
    // number; offset 1234 is written as 0000001234.
    QByteArray xref = "xref\n0 " + QByteArray::number(qulonglong(m_offsets.size())) + "\n0000000000 65535 f \n";
    for (size_t object = 1; object < m_offsets.size(); ++object)
        xref += QByteArray::number(m_offsets[object]).rightJustified(10, '0') + " 00000 n \n";
    write(xref);
    write("trailer\n<< /Size " + QByteArray::number(qulonglong(m_offsets.size())) + " /Root " +
          QByteArray::number(kCatalog) + " 0 R /Info " + QByteArray::number(kInfo) + " 0 R >>\nstartxref\n" +
          QByteArray::number(table) + "\n%%EOF\n");
    m_opened = false;
    // Buffered bytes may fail only now, so the flush has to succeed before the target is replaced.
    if (m_failed || !m_file.flush())
        return false;
    m_file.close();
    // Replaces the target in one step; the temporary name is gone with it.
    if (::rename(QFile::encodeName(m_file.fileName()).constData(), QFile::encodeName(m_path).constData()) != 0)
        return false;
    m_file.setAutoRemove(false);
    return true;
}
