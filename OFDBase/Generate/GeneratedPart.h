#pragma once
// The XML form shared by every part of a package this engine writes: a declaration (version "1.0", encoding
// "UTF-8"), a root element that declares the OFD namespace as xmlns:ofd, element names with the literal
// "ofd:" prefix, attributes in the order they are added, saved as UTF-8 without a byte-order mark and
// indented with one tab per level.

#include <QString>
#include <pugixml.hpp>

namespace ofd::generate {

// The namespace URI every OFD part declares on its root element.
extern const char *const kOfdNamespace;

// Empties the document, adds the declaration and the root element with its xmlns:ofd attribute; the root.
pugi::xml_node startPart(pugi::xml_document &document, const char *rootName);
// Appends a child element; it gets a text node only when text is not null.
pugi::xml_node appendElement(pugi::xml_node parent, const char *name, const QString &text = QString());
void appendAttribute(pugi::xml_node element, const char *name, const QString &value);
// Writes the part to the file; false when the file cannot be written.
bool savePart(const pugi::xml_document &document, const QString &path);

// The document root of a one-page document, as both generators write it: MaxUnitID, the page area, the
// document resource file when documentRes is not empty, and the one page "Pages/Page_0/Content.xml".
bool writeDocumentXml(const QString &path, int maxUnitId, const QString &physicalBox, const QString &documentRes);

}  // namespace ofd::generate
