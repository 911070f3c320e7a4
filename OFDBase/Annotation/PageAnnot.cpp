#include "Annotation/PageAnnot.h"

#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "basicStructure/DateText.h"

namespace ofd {

namespace {
// How many annotations are read between two questions to the stop: it may read a clock.
constexpr size_t kAnnotsPerQuestion = 256;
}  // namespace

bool PageAnnot::loadText(std::string text, std::function<bool()> stopReading)
{
    // The tree points into the text, which goes with it.
    return readWithStop(std::move(stopReading),
                        [&] { return loadInPlace(text.data(), text.size(), PageObjectReader::stopNow); });
}

bool PageAnnot::loadArrivingText(const TextSource &source, std::function<bool()> stopReading)
{
    return readWithStop(std::move(stopReading), [&] { return loadArriving(source, PageObjectReader::stopNow); });
}

bool PageAnnot::readWithStop(std::function<bool()> stopReading, const std::function<bool()> &load)
{
    // The objects of the appearances stop with the annotations.
    std::optional<PageObjectReader::ScopedStop> objects;
    if (stopReading)
        objectStop = &objects.emplace(stopReading);
    stop = std::move(stopReading);
    const bool read = load();
    releaseDocument();  // what the annotations hold is all the file costs afterwards
    stoppedEarly = stoppedEarly || (objects && objects->stopped());
    stop = nullptr;
    objectStop = nullptr;
    return read;
}

void PageAnnot::readAttributes(Annot &annot, const pugi::xml_node &node)
{
    // In one pass over the attributes, each compared by name once: a file of hundreds of thousands of
    // annotations looked each name up among all of an element's attributes. The first of a name counts, as a
    // lookup by name finds it.
    annot.setType(Annotation::getLabelAnnotationType(""));
    unsigned seen = 0;
    const auto first = [&seen](unsigned bit) {
        const bool firstTime = (seen & bit) == 0;
        seen |= bit;
        return firstTime;
    };
    for (const pugi::xml_attribute &attribute : node.attributes()) {
        const std::string_view name = attribute.name();
        if (name == "ID" && first(1 << 0))
            annot.setID(ST_TID(std::string(attribute.value())));
        else if (name == "Type" && first(1 << 1))
            annot.setType(Annotation::getLabelAnnotationType(attribute.value()));
        else if (name == "Creator" && first(1 << 2))
            annot.setCreator(attribute.value());
        else if (name == "LastModDate" && first(1 << 3))
            annot.setLastModDate(DateText::toSeconds(attribute.value()));
        else if (name == "Visible" && first(1 << 4))
            annot.setVisible(attribute.as_bool(true));
        else if (name == "Print" && first(1 << 5))
            annot.setPrint(attribute.as_bool(true));
        else if (name == "NoZoom" && first(1 << 6))
            annot.setNoZoom(attribute.as_bool(false));
        else if (name == "NoRotate" && first(1 << 7))
            annot.setNoRotate(attribute.as_bool(false));
        else if (name == "ReadOnly" && first(1 << 8))
            annot.setReadOnly(attribute.as_bool(false));
        else if (name == "Subtype" && first(1 << 9))
            annot.setSubtype(attribute.value());
        else if (name == "Remark" && first(1 << 10))
            annot.setRemark(attribute.value());
    }
    if ((seen & (1 << 0)) == 0)
        annot.setID(ST_TID(std::string()));
    if ((seen & (1 << 3)) == 0)
        annot.setLastModDate(DateText::toSeconds(""));
}

bool PageAnnot::xmlAnalyzer(const pugi::xml_node &root)
{
    const pugi::xml_node pageAnnot = root.child(element::Name("PageAnnot").c_str());
    const element::Name annotName("Annot");
    const auto children = pageAnnot.children(annotName.c_str());
    annots.reserve(annots.size() + size_t(std::distance(children.begin(), children.end())));
    size_t read = 0;
    for (const pugi::xml_node &node : children) {
        if (stop && ((++read % kAnnotsPerQuestion == 0 && stop()) || objectStop->stopped())) {
            stoppedEarly = true;
            break;
        }
        auto annot = std::make_shared<Annot>();
        readAttributes(*annot, node);
        xmlParameters(annot.get(), node);
        xmlAppearance(annot.get(), node);
        addAnnot(std::move(annot));
    }
    return true;
}

bool PageAnnot::xmlParameters(Annot *annot, const pugi::xml_node &annotNode)
{
    const pugi::xml_node parameters = annotNode.child(element::Name("Parameters").c_str());
    const element::Name parameterName("Parameter");
    for (const pugi::xml_node &node : parameters.children(parameterName.c_str()))
        annot->addParameter(node.attribute("Name").value(), node.child_value());
    return true;
}

bool PageAnnot::xmlAppearance(Annot *annot, const pugi::xml_node &annotNode)
{
    const pugi::xml_node node = annotNode.child(element::Name("Appearance").c_str());
    if (!node)
        return true;
    auto appearance = std::make_shared<Appearance>(ST_Box(node.attribute("Boundary").value(), " "));
    // An appearance holds page objects exactly like a page block does.
    PageObjectReader::readPageBlock(appearance.get(), node);
    annot->setAppearance(std::move(appearance));
    return true;
}

void PageAnnot::addAnnot(std::shared_ptr<Annot> annot)
{
    if (annot)
        annots.push_back(std::move(annot));
}

}  // namespace ofd
