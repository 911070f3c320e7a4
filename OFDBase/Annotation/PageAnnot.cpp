#include "Annotation/PageAnnot.h"

#include <iterator>
#include <optional>

#include "basicStructure/DateText.h"

namespace ofd {

namespace {
// How many annotations are read between two questions to the stop: it may read a clock.
constexpr size_t kAnnotsPerQuestion = 256;
}  // namespace

bool PageAnnot::loadText(std::string text, std::function<bool()> stopReading)
{
    // The objects of the appearances stop with the annotations.
    std::optional<PageObjectReader::ScopedStop> objects;
    if (stopReading)
        objectStop = &objects.emplace(stopReading);
    stop = std::move(stopReading);
    const bool read = loadInPlace(text.data(), text.size(), PageObjectReader::stopNow);
    document.reset();  // it points into the text
    stoppedEarly = stoppedEarly || (objects && objects->stopped());
    stop = nullptr;
    objectStop = nullptr;
    return read;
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
        annot->setID(ST_TID(std::string(node.attribute("ID").value())));
        annot->setType(Annotation::getLabelAnnotationType(node.attribute("Type").value()));
        annot->setCreator(node.attribute("Creator").value());
        annot->setLastModDate(DateText::toSeconds(node.attribute("LastModDate").value()));
        annot->setVisible(node.attribute("Visible").as_bool(true));
        annot->setPrint(node.attribute("Print").as_bool(true));
        annot->setNoZoom(node.attribute("NoZoom").as_bool(false));
        annot->setNoRotate(node.attribute("NoRotate").as_bool(false));
        annot->setReadOnly(node.attribute("ReadOnly").as_bool(false));
        annot->setSubtype(node.attribute("Subtype").value());
        annot->setRemark(node.attribute("Remark").value());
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
