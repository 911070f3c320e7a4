/*
 * Builds and saves XML parts with pugixml: startPart opens a document, the append functions fill
 * it and savePart writes it. A pugi::xml_node is only a handle into its document, so nodes passed
 * by value still change that document, which must outlive them.
 */
#include "Generate/GeneratedPart.h"

#include <QFile>

namespace ofd::generate {

const char *const kOfdNamespace = "http://www.ofdspec.org/2016";

pugi::xml_node startPart(pugi::xml_document &document, const char *rootName)
{
    document.reset();
    pugi::xml_node declaration = document.append_child(pugi::node_declaration);
    declaration.append_attribute("version") = "1.0";
    declaration.append_attribute("encoding") = "UTF-8";
    pugi::xml_node root = document.append_child(rootName);
    root.append_attribute("xmlns:ofd") = kOfdNamespace;
    return root;
}

pugi::xml_node appendElement(pugi::xml_node parent, const char *name, const QString &text)
{
    pugi::xml_node element = parent.append_child(name);
    // The default argument is a null QString, so a call without text gives an element ready to
    // take children.
    if (!text.isNull())
        element.text().set(text.toUtf8().constData());
    return element;
}

void appendAttribute(pugi::xml_node element, const char *name, const QString &value)
{
    // The temporary byte array lasts until the end of the statement, and pugixml has copied the
    // value by then.
    element.append_attribute(name) = value.toUtf8().constData();
}

bool savePart(const pugi::xml_document &document, const QString &path)
{
    // The document brings its own declaration node, so pugixml does not add a second one.
    return document.save_file(QFile::encodeName(path).constData(), "\t", pugi::format_indent, pugi::encoding_utf8);
}

bool writeDocumentXml(const QString &path, int maxUnitId, const QString &physicalBox, const QString &documentRes)
{
    pugi::xml_document document;
    pugi::xml_node root = startPart(document, "ofd:Document");
    pugi::xml_node commonData = appendElement(root, "ofd:CommonData");
    appendElement(commonData, "ofd:MaxUnitID", QString::number(maxUnitId));
    appendElement(appendElement(commonData, "ofd:PageArea"), "ofd:PhysicalBox", physicalBox);
    if (!documentRes.isEmpty())
        appendElement(commonData, "ofd:DocumentRes", documentRes);
    pugi::xml_node page = appendElement(appendElement(root, "ofd:Pages"), "ofd:Page");
    // The page takes ID 1, so maxUnitId must be at least 1.
    page.append_attribute("ID") = "1";
    page.append_attribute("BaseLoc") = "Pages/Page_0/Content.xml";
    return savePart(document, path);
}

}  // namespace ofd::generate
