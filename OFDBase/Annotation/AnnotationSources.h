#pragma once
// What the annotation list reader needs of the engine above it, as two small interfaces: the engine's file
// handler gives the package, the engine's document gives its folder and keeps the page annotation files.

#include <memory>
#include <string>

#include "basicStructure/PartWeight.h"
#include "basicStructure/ST_Base.h"

namespace ofd {

class PageAnnot;
class ZipArchive;

// The opened package; null when nothing is open.
class PackageSource {
public:
    virtual ZipArchive *getZip() const = 0;

protected:
    ~PackageSource() = default;
};

// The document an annotation list belongs to.
class PageAnnotKeeper {
public:
    // The document's folder in the package ("Doc_0").
    virtual std::string getRootPagePath() const = 0;
    // Keeps a page's annotation file; a later file of the same page replaces an earlier one.
    virtual void keepPageAnnot(const ST_TID &pageId, std::shared_ptr<PageAnnot> annot) = 0;
    // Whether the document's model may take a part of that weight (path names it in the log); a part it
    // refuses is not parsed.
    virtual bool admitPart(const PartWeight &weight, const std::string &path) = 0;
    // Gives back what admitPart took for a part whose reading was given up.
    virtual void releasePart(const PartWeight &weight) = 0;

protected:
    ~PageAnnotKeeper() = default;
};

}  // namespace ofd
