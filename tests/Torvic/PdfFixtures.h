#pragma once

#include <string>
#include <vector>

#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace torvic::test {

// A PDF file made of the given object bodies, numbered from 1 (object 1 is the catalog), with a correct
// cross-reference table. `trailer` adds entries to the trailer dictionary (such as "/Info 9 0 R").
std::string buildPdf(const std::vector<std::string> &objects, const std::string &trailer = std::string());

// A stream object body holding `data`.
std::string streamObject(const std::string &data, const std::string &dictionary = std::string());

// A document of `pageCount` pages of 612 x 792 points; page i (0-based) draws `contents[i]` when given, with
// the font /F1 (Helvetica) available. Objects 1 to 3 are catalog, page tree and font; the pages follow.
// `extraObjects` are appended after the pages (numbered from 4 + 2 * pageCount); `pageExtra[i]` and
// `catalogExtra` add entries to a page's and the catalog's dictionaries.
std::string pagesPdf(int pageCount, const std::vector<std::string> &contents,
                     const std::vector<std::string> &pageExtra = {},
                     const std::vector<std::string> &extraObjects = {}, const std::string &catalogExtra = {},
                     const std::string &trailer = {});
// Object number of page i in pagesPdf.
int pageObjectNumber(int index);
// Object number of the first extra object in pagesPdf.
int firstExtraObject(int pageCount);

// A page tree that is a chain of `levels` page-tree nodes, each listing the next node twice in its kids, so
// that 2^levels paths lead from the root to the bottom. With `withPage` the last node lists one page twice
// (200 x 100 points, a black 50 x 50 square at (50, 25)); without it the chain ends in no page. Each node
// declares the pages its paths reach (2^levels at the root) unless `rootCount` (>= 0) sets the root's.
std::string doubledKidsChainPdf(int levels, bool withPage, long long rootCount = -1);

// One page (612 x 792 points) showing `glyphs` glyphs of a Type 3 font at 600 points, spread over the page;
// the glyph's procedure draws a 64 x 64 colour image over its whole 1000-unit box. Each glyph paints most of
// the page again: a few thousand of them keep MuPDF busy for minutes in a file of a few kilobytes.
std::string type3ImageGlyphsPdf(int glyphs);
// One page (612 x 792 points) whose content draws a form that draws the next, `depth` forms deep, each a
// knockout transparency group filling the page in gray: MuPDF holds a page-sized layer (and its copy) for
// every open group, gigabytes at screen resolution for 60 levels.
std::string nestedGroupsPdf(int depth);
// What the innermost forms of nestedFormsPdf draw.
enum class FormLeaf {
    Text,        // the word "leaf" in Helvetica
    Rectangles,  // a small filled rectangle
};
// One page (612 x 792 points) that draws a form `fanOut` times, each form drawing the next `fanOut` times,
// `levels` forms deep: fanOut^levels leaves, each drawing `leaf`, from a file of a few kilobytes. With
// `inGlyph` the page shows one glyph of a Type 3 font instead, whose procedure draws the first form
// `fanOut` times. Ten a level and six levels deep keep MuPDF reading the page's text for half a minute, in
// close to a gigabyte.
std::string nestedFormsPdf(int fanOut, int levels, FormLeaf leaf, bool inGlyph = false);
// A flat page tree of `pages` pages whose root declares `declaredCount`. Page i measures flatTreePageSize(i)
// points and shows a black 50 x 50 square at (25, 25) (one content stream shared by all); its /Type is
// pageTypes[i % pageTypes.size()].
std::string flatTreePdf(int pages, long long declaredCount, const std::vector<std::string> &pageTypes = {"Page"});
// Width and height in points of page i of flatTreePdf: every page of a document has its own.
QSize flatTreePageSize(int index);
// Page i of flatTreePdf, a kid of object `parent`, for page trees of other shapes (content stream: object 3).
std::string flatTreePage(int index, int parent, const std::string &type = "Page");

// One page (612 x 792 points) whose content is `content` with the image XObject /Im: `width` x `height` samples
// in `colorSpace` at `bitsPerComponent` bits, given as `data` through `filter` (such as "/FlateDecode", or
// empty); `extra` adds entries to the image's dictionary.
std::string imagePagePdf(const std::string &content, int width, int height, const std::string &colorSpace,
                         int bitsPerComponent, const std::string &data, const std::string &filter,
                         const std::string &extra = {});
// `data` compressed in the zlib format (a /FlateDecode stream).
std::string zlibBytes(const std::string &data);
// A zlib stream of `megabytes` megabytes of zero bytes, a thousandth of that long, made in a moment: one
// compressed piece, repeated.
std::string zlibZeros(int megabytes);

// A PDF string literal as UTF-16 with byte order mark, hexadecimal: <FEFF...>.
std::string utf16String(const QString &text);

bool writeBytes(const QString &path, const std::string &bytes);

// A PDF of `bytes` written into a temporary folder of its own, removed with the object.
class TemporaryPdf {
public:
    explicit TemporaryPdf(const std::string &bytes);
    QString path() const { return _path; }
    // Whether the file was written whole.
    bool written() const { return _written; }

private:
    QTemporaryDir _dir;
    QString _path;
    bool _written = false;
};

// Runs qpdf with the arguments; true when it exits with 0 (or 3, warnings only).
bool runQpdf(const QStringList &arguments);

// Five pages of pagesPdf; page 0 carries one link per action kind, row r (from 0) a 100 x 50 point rectangle
// from (10, 10 + 100 r) in page points (origin bottom left): 0 a URI (https://example.com/a?b=1), 1 a
// destination on page 4, 2 a remote go-to (other.pdf), 3 a launch of a file, 4 a script, 5 a named
// destination on page 2, 6 a go-to action to page 2, 7 a launch of /opt/tool. Two overlapping URI links
// lie at x 300..400 and 350..450 of row 0, and a text annotation at (300, 300)..(400, 400).
std::string linksPdf();

}  // namespace torvic::test
