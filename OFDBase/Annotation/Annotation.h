#pragma once
// The kinds of annotation a page annotation file names in its "Type" attribute.

#include <string>

namespace ofd::Annotation {

enum class Type : int { None = -1, Link = 0, Path = 1, Highlight = 2, Stamp = 3, Watermark = 4 };

// "Link", "Path", "Highlight", "Stamp", "Watermark"; -1 for any other text (letter case matters).
Type getLabelAnnotationType(const std::string &label);
// The label; "" for a value outside the table.
std::string getAnnotationTypeLabel(Type type);

}  // namespace ofd::Annotation
