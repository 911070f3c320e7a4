#pragma once

#include <string>
#include <vector>

#include <QString>

namespace marvane::test {

// The bytes of one entry of a corpus package (e.g. "ofd/embedded_fonts_annots.ofd", "Doc_0/Res/x.ttf");
// empty when the package or the entry cannot be read.
std::vector<unsigned char> corpusEntry(const QString &package, const std::string &entry);

}  // namespace marvane::test
