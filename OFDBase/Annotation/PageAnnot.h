#pragma once
// One page's annotation file: the page's annotations in file order, each with its parameters and its
// appearance. Read once, when the first page that names it is drawn, and only read afterwards (the renderer
// reads it on its own thread).

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Annotation/Annot.h"
#include "Content/PageObjectReader.h"
#include "basicStructure/xmlObject.h"

namespace ofd {

class PageAnnot : public xmlObject {
public:
    PageAnnot() = default;

    // Reads the file's text where it lies (the parse changes it) into the annotations, keeping no parsed
    // tree: what the annotations hold is all the file costs afterwards. False for an empty text. stop (may be
    // empty) is asked every few hundred annotations: once it says true, reading ends with the annotations
    // read so far, and stopped() tells.
    bool loadText(std::string text, std::function<bool()> stop = {});
    // The same of a text read as it arrives (xmlObject::loadArriving), never held whole; stop is asked between
    // its pieces too.
    bool loadArrivingText(const TextSource &source, std::function<bool()> stop = {});
    bool stopped() const { return stoppedEarly; }
    // Reads the "ofd:PageAnnot" element's "ofd:Annot" children; a part without that element has no
    // annotations. Always true.
    bool xmlAnalyzer(const pugi::xml_node &root) override;
    // Loading again adds to what was read.
    void destory() override {}

    // The annotation element's attributes: ID, Type, Creator, LastModDate, the flags, Subtype and Remark.
    static void readAttributes(Annot &annot, const pugi::xml_node &node);
    // The "ofd:Parameter" children of the annotation element's "ofd:Parameters" (name from "Name", value
    // from the text). Always true.
    static bool xmlParameters(Annot *annot, const pugi::xml_node &annotNode);
    // The annotation element's "ofd:Appearance": its box and its page objects. Always true; without the
    // element the annotation keeps no appearance.
    static bool xmlAppearance(Annot *annot, const pugi::xml_node &annotNode);

    void addAnnot(std::shared_ptr<Annot> annot);
    const std::vector<std::shared_ptr<Annot>> &getAnnots() const { return annots; }

private:
    // Runs load with stop heard by the parse, the appearances' objects and the annotations, keeping no tree.
    bool readWithStop(std::function<bool()> stopReading, const std::function<bool()> &load);

    std::vector<std::shared_ptr<Annot>> annots;
    // Set while loadText or loadArrivingText reads.
    std::function<bool()> stop;
    PageObjectReader::ScopedStop *objectStop = nullptr;
    bool stoppedEarly = false;
};

// A document's loaded annotation files by the ID of the page they belong to.
using PageAnnotMap = std::map<ST_TID, std::shared_ptr<PageAnnot>>;

}  // namespace ofd
