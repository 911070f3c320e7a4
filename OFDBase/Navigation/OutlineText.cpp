#include "Navigation/OutlineText.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "NanoLog.h"
#include "Navigation/MarkupStream.h"
#include "basicStructure/xmlObject.h"

namespace ofd {
namespace {

using Markup = MarkupStream::Markup;
using Kind = MarkupStream::Kind;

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

// What reading an element's bytes led to.
enum class Outcome {
    More,         // its next bytes are wanted
    NextElement,  // it is not the outline: the next element is read
    Done,         // the outline is read
    Stopped,      // stop said so between runs
};

// The runs of one element taken out, parsed as its bytes arrive: a run ends after the first whole top-level
// entry that brings it to kRunBytes, or at the element's content end.
class ElementRuns {
public:
    struct Reading {
        const OutlineText::Places &places;
        NavigationReader::Outlines &target;
        size_t &left;
        const std::function<bool()> &stop;
        size_t &parsed;
    };

    ElementRuns(const OutlineText::Element &element, const Reading &reading)
        : contentEnd(element.contentEnd - element.begin), reading(reading)
    {
    }

    // The element's next bytes, from its start to its content end (offsets below count from its start).
    Outcome add(std::string_view bytes)
    {
        pending.append(bytes);
        stream.feed(bytes);
        for (std::optional<Markup> markup = stream.next(); markup; markup = stream.next()) {
            if (!started) {
                start(*markup);
                continue;
            }
            if (markup->kind == Kind::StartTag)
                ++depth;
            else if (markup->kind == Kind::EndTag && depth > 0)
                --depth;
            else if (depth > 0)
                continue;
            if (depth == 0 && markup->end - runBegin >= OutlineText::kRunBytes)
                if (const Outcome outcome = run(markup->end); outcome != Outcome::More)
                    return outcome;
        }
        return Outcome::More;
    }

    // After the bytes up to the content end: the last run, which for the first one may be empty.
    Outcome finish()
    {
        if (!started)
            return Outcome::NextElement;
        return firstRun || runBegin < contentEnd ? run(contentEnd) : Outcome::Done;
    }

private:
    void start(const Markup &tag)
    {
        started = true;
        startTag.assign(pending, 0, tag.end);
        endTag = tag.kind == Kind::StartTag ? "</" + pending.substr(1, tag.nameEnd - 1) + ">" : "";
        pending.erase(0, tag.end);
        runBegin = tag.end;
    }

    Outcome run(size_t end)
    {
        const size_t size = end - runBegin;
        OutlineRun outline(reading.target, reading.left);
        outline.loadStream(reading.places.rootStartTag + startTag + pending.substr(0, size) + endTag +
                           reading.places.rootEndTag);
        reading.parsed += startTag.size() + size;
        firstRun = false;
        if (!outline.isOutline)
            return Outcome::NextElement;
        // The whole root's parse would have ended where this run's did.
        if (outline.capped || outline.parseResult().status != pugi::status_ok || end >= contentEnd)
            return Outcome::Done;
        if (reading.stop && reading.stop())
            return Outcome::Stopped;
        pending.erase(0, size);
        runBegin = end;
        return Outcome::More;
    }

    const size_t contentEnd;
    const Reading &reading;
    MarkupStream stream;
    std::string pending;  // the element's bytes from runBegin (from its start before its start tag is found)
    std::string startTag;
    std::string endTag;
    bool started = false;
    bool firstRun = true;
    size_t runBegin = 0;
    size_t depth = 0;  // below the element's top-level entries
};

}  // namespace

bool OutlineText::read(NavigationReader::Outlines &target, const std::function<bool()> &stop)
{
    if (places.elements.empty() || !source)
        return true;
    size_t left = NavigationReader::kMaxOutlineEntries;
    const ElementRuns::Reading reading{places, target, left, stop, parsed};
    const std::vector<Element> &elements = places.elements;
    size_t index = 0;
    size_t offset = 0;  // of the root's bytes read so far
    std::optional<ElementRuns> runs;
    Outcome outcome = Outcome::More;
    const bool readable = source([&](std::string_view piece) {
        const size_t pieceBegin = offset;
        offset += piece.size();
        while (index < elements.size() && elements[index].begin < offset) {
            const Element &element = elements[index];
            if (!runs)
                runs.emplace(element, reading);
            const size_t from = std::max(pieceBegin, element.begin);
            const size_t to = std::min(offset, element.contentEnd);
            outcome = from < to ? runs->add(piece.substr(from - pieceBegin, to - from)) : Outcome::More;
            if (outcome == Outcome::More && offset >= element.contentEnd)
                outcome = runs->finish();
            if (outcome == Outcome::More)
                return true;
            if (outcome != Outcome::NextElement)
                return false;
            runs.reset();
            ++index;
        }
        // Nothing after the last element is wanted.
        return index < elements.size();
    });
    reread += offset;
    if (outcome == Outcome::Stopped)
        return false;
    if (!readable)
        LOG_WARN << "the document root could not be read again for its outline";
    return true;
}

void OutlineText::clear()
{
    places = Places();
    source = nullptr;
}

}  // namespace ofd
