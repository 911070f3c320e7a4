#include "Navigation/OutlineText.h"

#include <algorithm>
#include <utility>

#include "Navigation/ElementScanner.h"
#include "basicStructure/xmlObject.h"

namespace ofd {
namespace {

using Markup = ElementScanner::Markup;
using Kind = ElementScanner::Kind;

// One run of an outline element's entries, parsed inside the root's and the element's start tags (which
// declare the namespaces its prefixes mean), read into the outline with what is left of its entry cap.
class OutlineRun : public xmlObject {
public:
    OutlineRun(NavigationReader::Outlines &target, size_t &left) : target(target), left(left) {}

    bool xmlAnalyzer(const pugi::xml_node &document) override
    {
        const pugi::xml_node outlines = document.first_child().child(element::Name("Outlines").c_str());
        isOutline = bool(outlines);
        if (isOutline)
            capped = !NavigationReader::readOutlineRun(outlines, target, left);
        return true;
    }

    bool isOutline = false;  // the element is the OFD namespace's outline
    bool capped = false;     // entries were dropped at the cap

private:
    NavigationReader::Outlines &target;
    size_t &left;
};

}  // namespace

bool OutlineText::take(largepages::Text &rootText, std::string &rest)
{
    clear();
    const ElementScanner scanner(std::string_view(rootText.data(), rootText.size()));
    std::optional<Markup> root = scanner.next(0);
    while (root && root->kind == Kind::Other)
        root = scanner.next(root->end);
    if (!root || root->kind != Kind::StartTag)
        return false;
    std::optional<Markup> child = scanner.next(root->end);
    while (child && child->kind != Kind::EndTag) {
        size_t end = child->end;
        size_t contentEnd = child->end;
        if (child->kind == Kind::StartTag) {
            const std::optional<Markup> closing = scanner.closing(*child);
            end = closing ? closing->end : scanner.text().size();
            contentEnd = closing ? closing->begin : end;
        }
        if (child->kind != Kind::Other && ElementScanner::localName(child->name) == "Outlines")
            taken.push_back({child->begin, contentEnd, end});
        child = scanner.next(end);
    }
    if (taken.empty())
        return false;

    // What the parse reads ends at the first zero byte.
    const std::string_view parsedText = scanner.text();
    rootStartTag.assign(parsedText.substr(root->begin, root->end - root->begin));
    rootEndTag = "</" + std::string(root->name) + ">";
    rest.clear();
    size_t kept = 0;
    for (const Taken &element : taken) {
        rest.append(parsedText.substr(kept, element.begin - kept));
        kept = element.end;
    }
    rest.append(parsedText.substr(kept));
    text = std::move(rootText);
    return true;
}

bool OutlineText::read(NavigationReader::Outlines &target, const std::function<bool()> &stop)
{
    const ElementScanner scanner(std::string_view(text.data(), text.size()));
    const std::string_view all = scanner.text();
    size_t left = NavigationReader::kMaxOutlineEntries;
    for (const Taken &taking : taken) {
        const std::optional<Markup> element = scanner.next(taking.begin, taking.end);
        if (!element)
            continue;
        const std::string_view startTag = all.substr(element->begin, element->end - element->begin);
        const std::string endTag = element->kind == Kind::StartTag ? "</" + std::string(element->name) + ">" : "";
        // Runs of whole children; the first one, even when empty, says whether the element is the outline.
        for (size_t runBegin = element->end, at = runBegin; runBegin == element->end || at < taking.contentEnd;
             runBegin = at) {
            while (at < taking.contentEnd && at - runBegin < kRunBytes) {
                const std::optional<Markup> entry = scanner.next(at, taking.contentEnd);
                at = entry ? std::min(scanner.endOf(*entry), taking.contentEnd) : taking.contentEnd;
            }
            const std::string_view entries = all.substr(runBegin, at - runBegin);
            OutlineRun run(target, left);
            run.loadStream(rootStartTag + std::string(startTag) + std::string(entries) + endTag + rootEndTag);
            parsed += startTag.size() + entries.size();
            if (!run.isOutline)
                break;
            // The whole root's parse would have ended where this run's did.
            if (run.capped || run.parseResult().status != pugi::status_ok || at >= taking.contentEnd)
                return true;
            if (stop && stop())
                return false;
        }
    }
    return true;
}

void OutlineText::clear()
{
    largepages::Text().swap(text);
    rootStartTag.clear();
    rootEndTag.clear();
    taken.clear();
}

}  // namespace ofd
