/*
 * Builds small PDF files in memory as strings for tests, and writes them to disk or passes them
 * through qpdf. The document builders put together a list of object bodies and hand it to
 * buildPdf, directly or through pagesPdf. An object's number is its place in that list counted
 * from 1, so the references written into the bodies hold only while the order of the list stays as
 * it is. The stress documents stay small because their objects refer to each other many times
 * over. The file helpers report failure through their return value or a flag and do not throw.
 */
#include "PdfFixtures.h"

#include <cstdio>

#include <QFile>
#include <QProcess>

#include <zlib.h>

namespace torvic::test {

// Each body gets its number from its position, so callers must list the catalog first: the trailer
// names object 1 as the root. Bodies are copied in unchecked, which lets a test describe a broken
// structure inside a file whose offsets are still right.
std::string buildPdf(const std::vector<std::string> &objects, const std::string &trailer)
{
    // The second line is a comment of bytes above 127, the usual sign to tools that the file is
    // binary. Offsets are counted in bytes from the start of this header.
    std::string pdf = "%PDF-1.7\n%\xE2\xE3\xCF\xD3\n";
    std::vector<size_t> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        // Taken before the object's header is added, because a cross-reference entry must point at
        // the object number itself.
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const size_t xref = pdf.size();
    // The table also covers object 0, the head of the free list, so both this count and /Size are
    // one more than the number of bodies.
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (size_t offset : offsets) {
        char line[32];
        // A cross-reference entry has to be exactly 20 bytes, since readers find entry n by
        // multiplying. Ten digits, a space, five digits, a space, the letter, a space and the
        // newline make 20, so the blank before the newline must stay.
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R " + trailer + " >>\n";
    pdf += "startxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

std::string streamObject(const std::string &data, const std::string &dictionary)
{
    // /Length counts only the data, not the line break before endstream. A dictionary passed in
    // should therefore not bring a /Length of its own.
    return "<< /Length " + std::to_string(data.size()) + " " + dictionary + " >>\nstream\n" + data +
           "\nendstream";
}

int pageObjectNumber(int index)
{
    // Three objects come before the pages and each page takes two, itself and then its contents:
    // page 0 is object 4 with contents 5, page 2 is object 8 with contents 9.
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
    // These three bodies must stay objects 1 to 3, because the pages refer to 2 as their parent
    // and 3 as their font, and pageObjectNumber counts on pages starting at 4.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(pageCount) + " >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    };
    for (int i = 0; i < pageCount; ++i) {
        // Both lists may be shorter than the page count: a page without an entry gets no extra
        // keys and an empty content stream, so the two objects per page are kept.
        const std::string extra = size_t(i) < pageExtra.size() ? pageExtra[size_t(i)] : std::string();
        objects.push_back("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> "
                          "/ExtGState << /Half << /ca 0.5 >> >> >> /Contents " +
                          std::to_string(pageObjectNumber(i) + 1) + " 0 R " + extra + " >>");
        objects.push_back(streamObject(size_t(i) < contents.size() ? contents[size_t(i)] : std::string()));
    }
    objects.insert(objects.end(), extraObjects.begin(), extraObjects.end());
    return buildPdf(objects, trailer);
}

std::string type3ImageGlyphsPdf(int glyphs)
{
    // Tm sets an absolute position, so the glyphs don't advance from one another. The remainders
    // scatter them within 400 by 600 points: glyph 11 lands at x = 407 % 400 = 7, y = 583. At size
    // 600 the 1000-unit box covers 600 x 600 points.
    std::string text = "BT /T3 600 Tf ";
    for (int i = 0; i < glyphs; ++i)
        text += "1 0 0 1 " + std::to_string(i * 37 % 400) + " " + std::to_string(i * 53 % 600) + " Tm (a) Tj ";
    text += "ET";
    std::string samples(64 * 64 * 3, '\0');
    // The bytes wrap at 256 and give a varied pattern, so the image is not one flat colour.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = char(i * 7);
    // The bodies are objects 1 to 7 in this order: catalog, page tree, page, contents, font, glyph
    // procedure, image. The procedure starts with d0, which lets a glyph bring its own colours; d1
    // would not allow a colour image.
    return buildPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /T3 5 0 R >> >> >>",
        streamObject(text),
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] /FirstChar 97 "
        "/LastChar 97 /Widths [1000] /Encoding << /Differences [97 /a] >> /CharProcs << /a 6 0 R >> "
        "/Resources << /XObject << /Im1 7 0 R >> >> >>",
        streamObject("1000 0 d0 q 1000 0 0 1000 0 0 cm /Im1 Do Q"),
        streamObject(samples, "/Type /XObject /Subtype /Image /Width 64 /Height 64 /ColorSpace /DeviceRGB "
                              "/BitsPerComponent 8"),
    });
}

std::string imagePagePdf(const std::string &content, int width, int height, const std::string &colorSpace,
                         int bitsPerComponent, const std::string &data, const std::string &filter,
                         const std::string &extra)
{
    // An empty colour space leaves the key out altogether, and an empty filter does the same
    // below. The data is stored as given, so it must already be encoded for the named filter.
    const std::string colors = colorSpace.empty() ? std::string() : "/ColorSpace " + colorSpace;
    return buildPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /XObject << /Im 5 0 R >> >> >>",
        streamObject(content),
        streamObject(data, "/Type /XObject /Subtype /Image /Width " + std::to_string(width) + " /Height " +
                               std::to_string(height) + " " + colors + " /BitsPerComponent " +
                               std::to_string(bitsPerComponent) + (filter.empty() ? "" : " /Filter " + filter) +
                               " " + extra),
    });
}

std::string zlibBytes(const std::string &data)
{
    // Holds the capacity going in and the real length coming out of compress2, hence the resize
    // afterwards. Even empty input compresses to some bytes, so an empty result can only mean
    // failure.
    uLongf size = compressBound(uLong(data.size()));
    std::string compressed(size, '\0');
    if (compress2(reinterpret_cast<Bytef *>(&compressed[0]), &size, reinterpret_cast<const Bytef *>(data.data()),
                  uLong(data.size()), 1) != Z_OK)
        return {};
    compressed.resize(size);
    return compressed;
}

std::string zlibZeros(int megabytes)
{
    // After a full flush the compressor starts afresh, so every further megabyte of zeros compresses to the
    // same bytes; the check value of n zeros is (n mod 65521) << 16 | 1.
    const std::string megabyte(1 << 20, '\0');
    z_stream stream{};
    deflateInit(&stream, 9);
    std::string out;
    std::string repeated;
    // Each call continues the same stream, so the order of calls matters: the first output carries
    // the zlib header and the one for Z_FINISH ends with the four-byte check value. The buffer is
    // sized for the worst case plus some room for the flush marker, then cut to what was written.
    const auto deflateSome = [&stream](const std::string &input, int flush) {
        std::string produced(deflateBound(&stream, uLong(input.size())) + 64, '\0');
        stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(input.data()));
        stream.avail_in = uInt(input.size());
        stream.next_out = reinterpret_cast<Bytef *>(&produced[0]);
        stream.avail_out = uInt(produced.size());
        deflate(&stream, flush);
        produced.resize(produced.size() - stream.avail_out);
        return produced;
    };
    out = deflateSome(megabyte, Z_FULL_FLUSH);
    if (megabytes > 1)
        repeated = deflateSome(megabyte, Z_FULL_FLUSH);
    for (int i = 2; i < megabytes; ++i)
        out += repeated;
    out += deflateSome({}, Z_FINISH);
    deflateEnd(&stream);
    const unsigned long long total = (unsigned long long)(megabytes) << 20;
    const unsigned long check = (unsigned long)(total % 65521) << 16 | 1;
    // Overwrites the check value deflate wrote, which covers only the input it was fed. It is
    // stored high byte first: for one megabyte, 1048576 % 65521 = 240, giving the bytes 00 F0 00
    // 01.
    for (int i = 0; i < 4; ++i)
        out[out.size() - 4 + size_t(i)] = char((check >> (24 - 8 * i)) & 0xFF);
    return out;
}

std::string nestedGroupsPdf(int depth)
{
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /XObject << /X 5 0 R >> >> >>",
        streamObject("/X Do"),
    };
    for (int level = 0; level < depth; ++level) {
        // The form of this level is object 5 + level, so the one it draws is 6 + level. The
        // innermost form still names a next object in its resources but fills a rectangle instead
        // of drawing it.
        const int next = 6 + level;
        const std::string inner = level + 1 < depth ? "/X Do" : "0 0 612 792 re f";
        objects.push_back(streamObject("0.5 g 0 0 612 792 re f " + inner,
                                       "/Type /XObject /Subtype /Form /BBox [0 0 612 792] "
                                       "/Group << /S /Transparency /I true /K true >> /Resources << /XObject << /X " +
                                           std::to_string(next) + " 0 R >> >>"));
    }
    return buildPdf(objects);
}

std::string nestedFormsPdf(int fanOut, int levels, FormLeaf leaf, bool inGlyph)
{
    // 1 catalog, 2 pages, 3 the page, 4 its contents, 5 Helvetica, 6 the Type 3 font, 7 its glyph's
    // procedure, 8 .. 7 + levels the forms from the outermost in; form n is /Xn where it is drawn.
    auto drawsForm = [fanOut](int form) {
        std::string content;
        // q and Q around each drawing keep the shifts from adding up. The remainders keep copies
        // near each other but mostly apart: copy 8 is moved by 56 % 50 = 6 and 88 % 70 = 18.
        for (int i = 0; i < fanOut; ++i)
            content += "q 1 0 0 1 " + std::to_string(i * 7 % 50) + " " + std::to_string(i * 11 % 70) + " cm /X" +
                       std::to_string(form) + " Do Q ";
        return content;
    };
    auto resources = [](const std::string &fonts, int form) {
        return "/Resources << /Font << " + fonts + " >> /XObject << /X" + std::to_string(form) + " " +
               std::to_string(form) + " 0 R >> >>";
    };
    // The Type 3 font and its procedure are written even when the page draws the forms directly,
    // so the first form is object 8 in both cases.
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R " +
            resources("/F1 5 0 R /T3 6 0 R", 8) + " >>",
        streamObject(inGlyph ? "BT /T3 12 Tf 72 600 Td (a) Tj ET" : drawsForm(8)),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Font /Subtype /Type3 /FontBBox [0 0 1000 1000] /FontMatrix [0.001 0 0 0.001 0 0] /FirstChar 97 "
        "/LastChar 97 /Widths [1000] /Encoding << /Differences [97 /a] >> /CharProcs << /a 7 0 R >> " +
            resources("/F1 5 0 R", 8) + " >>",
        streamObject("1000 0 d0 " + drawsForm(8)),
    };
    const std::string form = "/Type /XObject /Subtype /Form /BBox [0 0 612 792] ";
    // Writes all forms but the innermost, which follows the loop. With three levels, object 8
    // draws 9 and 9 draws 10, the leaf; a fan-out of 10 then gives 10 * 10 * 10 = 1000 leaves.
    for (int level = 0; level + 1 < levels; ++level) {
        const int next = 9 + level;
        objects.push_back(streamObject(drawsForm(next), form + resources("/F1 5 0 R", next)));
    }
    const char *drawn = leaf == FormLeaf::Text ? "BT /F1 8 Tf 10 10 Td (leaf) Tj ET" : "10 10 5 5 re f";
    objects.push_back(streamObject(drawn, form + "/Resources << /Font << /F1 5 0 R >> >>"));
    return buildPdf(objects);
}

std::string doubledKidsChainPdf(int levels, bool withPage, long long rootCount)
{
    // 1 catalog, 2 .. levels + 1 the nodes, then the page (200 x 100 points, a black square) and its contents.
    const int page = levels + 2;
    std::vector<std::string> objects = {"<< /Type /Catalog /Pages 2 0 R >>"};
    for (int level = 0; level < levels; ++level) {
        const int node = 2 + level;
        const int next = level + 1 < levels ? node + 1 : page;
        const std::string kid = std::to_string(next) + " 0 R ";
        // Naming the same kid twice is what doubles the paths at each level. Only the last node
        // depends on withPage; the page object is written either way and is simply not referenced
        // without it.
        const std::string kids = level + 1 < levels || withPage ? kid + kid : std::string();
        // With three levels the nodes declare 8, 4 and 2. A given root count, 0 included, replaces
        // only the first of these, so the root can contradict the nodes below it.
        const long long count = level == 0 && rootCount >= 0 ? rootCount : 1LL << (levels - level);
        const std::string parent = level == 0 ? std::string() : "/Parent " + std::to_string(node - 1) + " 0 R ";
        objects.push_back("<< /Type /Pages " + parent + "/Kids [" + kids + "] /Count " + std::to_string(count) +
                          " >>");
    }
    objects.push_back("<< /Type /Page /Parent " + std::to_string(levels + 1) +
                      " 0 R /MediaBox [0 0 200 100] /Contents " + std::to_string(page + 1) + " 0 R >>");
    objects.push_back(streamObject("0 g 50 25 50 50 re f"));
    return buildPdf(objects);
}

QSize flatTreePageSize(int index)
{
    // The width runs through 100 to 1099 and the height grows by one after each thousand pages:
    // page 1234 is 334 x 101. Sizes are distinct for the first million pages and then repeat.
    return QSize(100 + index % 1000, 100 + index / 1000 % 1000);
}

std::string flatTreePdf(int pages, long long declaredCount, const std::vector<std::string> &pageTypes)
{
    // 1 catalog, 2 the root, 3 the shared content stream, pages from 4.
    std::string kids;
    for (int i = 0; i < pages; ++i)
        kids += std::to_string(4 + i) + " 0 R ";
    std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + std::to_string(declaredCount) + " >>",
        streamObject("0 g 25 25 50 50 re f"),
    };
    // Types are dealt out in rotation, so the list must not be empty. The declared count above is
    // written as given and need not match the number of kids.
    for (int i = 0; i < pages; ++i)
        objects.push_back(flatTreePage(i, 2, pageTypes[size_t(i) % pageTypes.size()]));
    return buildPdf(objects);
}

std::string flatTreePage(int index, int parent, const std::string &type)
{
    const QSize size = flatTreePageSize(index);
    // The reference to object 3 is fixed, so a caller building its own tree must put the content
    // stream there.
    return "<< /Type /" + type + " /Parent " + std::to_string(parent) + " 0 R /MediaBox [0 0 " +
           std::to_string(size.width()) + " " + std::to_string(size.height()) + "] /Contents 3 0 R >>";
}

std::string utf16String(const QString &text)
{
    std::string hex = "<FEFF";
    // Walks UTF-16 code units, not characters, so a character beyond the 16-bit range comes out as
    // its two surrogates. Padding to four digits keeps the units apart: "A" becomes <FEFF0041>.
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
    // Opening for writing only empties an existing file first. A short write counts as failure; a
    // folder that does not exist is not created.
    return file.open(QIODevice::WriteOnly) && file.write(bytes.data(), qint64(bytes.size())) == qint64(bytes.size());
}

// The path is derived from the folder, so _dir must stay declared before _path in the class:
// members are initialised in that order.
TemporaryPdf::TemporaryPdf(const std::string &bytes) : _path(_dir.filePath("page.pdf"))
{
    _written = _dir.isValid() && writeBytes(_path, bytes);
}

bool runQpdf(const QStringList &arguments)
{
    QProcess qpdf;
    qpdf.start("qpdf", arguments);
    // False when qpdf could not be started as well as after 60 seconds; a process still running is
    // then killed as the QProcess goes out of scope.
    if (!qpdf.waitForFinished(60000))
        return false;
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return qpdf.exitStatus() == QProcess::NormalExit && (qpdf.exitCode() == 0 || qpdf.exitCode() == 3);
}

std::string linksPdf()
{
    const std::string page4 = std::to_string(pageObjectNumber(4)) + " 0 R";
    const std::string page2 = std::to_string(pageObjectNumber(2)) + " 0 R";
    auto link = [](int row, const std::string &target) {
        // Rows are 100 points apart and 50 high, which leaves gaps that belong to no link: row 3
        // spans y 310 to 360, and row 7 ends at 760, within the 792-point page.
        const int y = 10 + row * 100;
        return "<< /Type /Annot /Subtype /Link /Rect [10 " + std::to_string(y) + " 110 " + std::to_string(y + 50) +
               "] " + target + " >> ";
    };
    const std::string annotations =
        "/Annots [" + link(0, "/A << /S /URI /URI (https://example.com/a?b=1) >>") +
        link(1, "/Dest [" + page4 + " /XYZ 100 200 1.5]") +
        link(2, "/A << /S /GoToR /F (other.pdf) /D [0 /Fit] >>") +
        link(3, "/A << /S /Launch /F << /Type /Filespec /F (x.txt) /UF " +
                    utf16String(QString::fromUtf8("文档/说明 1.txt")) + " >> >>") +
        link(4, "/A << /S /JavaScript /JS (app.alert) >>") + link(5, "/Dest (chapter)") +
        link(6, "/A << /S /GoTo /D [" + page2 + " /Fit] >>") + link(7, "/A << /S /Launch /F (/opt/tool) >>") +
        // Two overlapping links: the later one is on top.
        "<< /Type /Annot /Subtype /Link /Rect [300 10 400 60] /A << /S /URI /URI (https://below.example) >> >> "
        "<< /Type /Annot /Subtype /Link /Rect [350 10 450 60] /A << /S /URI /URI (https://above.example) >> >> "
        "<< /Type /Annot /Subtype /Text /Rect [300 300 400 400] >>]";
    // The name tree that gives "chapter", the target of row 5, its meaning. Without this entry in
    // the catalog that link would lead nowhere.
    const std::string names = "/Names << /Dests << /Names [(chapter) [" + page2 + " /XYZ null 300 0]] >> >>";
    // The annotations are the only page extra, so they land on page 0 and the other four pages
    // stay bare.
    return pagesPdf(5, {}, {annotations}, {}, names);
}

}  // namespace torvic::test
