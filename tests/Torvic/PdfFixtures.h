#pragma once

#include <string>
#include <vector>

#include <QString>
#include <QStringList>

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

// A PDF string literal as UTF-16 with byte order mark, hexadecimal: <FEFF...>.
std::string utf16String(const QString &text);

bool writeBytes(const QString &path, const std::string &bytes);

// Runs qpdf with the arguments; true when it exits with 0 (or 3, warnings only).
bool runQpdf(const QStringList &arguments);

}  // namespace torvic::test
