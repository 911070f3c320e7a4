#pragma once
// The root part of a package, "OFD.xml": its version, its document type and the documents it names, in
// order. A missing element is never an error here; it leaves its value empty or at its default.

#include <string>
#include <vector>

#include "basicStructure/xmlObject.h"
#include "package/DocBody.h"

namespace ofd {

class OFD : public xmlObject {
public:
    OFD();
    ~OFD() override;

    std::string getVersion() const { return _version; }
    void setVersion(const std::string &version) { _version = version; }
    std::string getDocType() const { return _docType; }
    std::string getNamespace() const { return _xmlns; }

    // The root owns the bodies it is given.
    void addDocBody(DocBody *body);
    std::vector<DocBody *> &getDocBodies() { return _docBodies; }
    // Null when there is none.
    DocBody *getDocBody() const;
    DocBody *getDocBody(int index) const;

    std::string getXmlFileName() const override { return "ofd.xml"; }
    void destory() override {}
    // False when the part has no "ofd:OFD" element.
    bool xmlAnalyzer(const pugi::xml_node &root) override;
    std::string getQualifiedName() const { return "ofd:OFD"; }

private:
    void readDocBodies(const pugi::xml_node &ofdNode);

    std::string _xmlns;
    std::string _version;
    std::string _docType;
    std::vector<DocBody *> _docBodies;
};

}  // namespace ofd
