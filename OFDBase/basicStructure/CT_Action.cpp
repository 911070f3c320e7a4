/*
 * Translates between action labels and enum values, and creates the concrete action object for an
 * element name. Each label lookup goes through one table per enum, used in both directions, with
 * None passed as the fallback for text that has no entry.
 */
#include "basicStructure/CT_Action.h"

#include <functional>
#include <map>

#include "basicStructure/LabelTable.h"
#include "basicStructure/OFDAction.h"

namespace ofd {
namespace eAction {
namespace {

const detail::LabelTable<Event> &eventLabels()
{
    // Built on the first call and then shared, so it is ready even when called during static
    // initialization.
    static const detail::LabelTable<Event> table{{Event::DO, "DO"}, {Event::PO, "PO"}, {Event::CLICK, "CLICK"}};
    return table;
}

}  // namespace

Event getActionLabelEvent(const std::string &label)
{
    return eventLabels().valueOf(label, Event::None);
}

std::string getActionEventLabel(Event event)
{
    return eventLabels().labelOf(event);
}

namespace Movie {
namespace {

const detail::LabelTable<Operator> &operatorLabels()
{
    static const detail::LabelTable<Operator> table{
        {Operator::Play, "Play"}, {Operator::Stop, "Stop"}, {Operator::Pause, "Pause"}, {Operator::Resume, "Resume"}};
    return table;
}

}  // namespace

Operator getLabelOperator(const std::string &label)
{
    return operatorLabels().valueOf(label, Operator::None);
}

std::string getOperatorLabel(Operator op)
{
    return operatorLabels().labelOf(op);
}

}  // namespace Movie
}  // namespace eAction

// The maker map is filled once, by a lambda that runs on the first call and enters each kind under
// two names, so "Goto" and "ofd:Goto" reach the same maker. Names must match exactly: "goto" gives
// null. A match makes a new object on each call.
std::shared_ptr<OFDAction> OFDAction::createInstance(const std::string &name)
{
    using Maker = std::function<std::shared_ptr<OFDAction>()>;
    static const std::map<std::string, Maker> makers = [] {
        const std::map<std::string, Maker> kinds{
            {"Goto", [] { return std::make_shared<ActionGoto>(); }},
            {"URI", [] { return std::make_shared<ActionURI>(); }},
            {"GotoA", [] { return std::make_shared<ActionGotoA>(); }},
            {"Sound", [] { return std::make_shared<ActionSound>(); }},
            {"Movie", [] { return std::make_shared<ActionMovie>(); }},
        };
        std::map<std::string, Maker> byName;
        for (const auto &[kind, maker] : kinds) {
            byName.emplace(kind, maker);
            byName.emplace("ofd:" + kind, maker);
        }
        return byName;
    }();
    const auto found = makers.find(name);
    return found == makers.end() ? nullptr : found->second();
}

}  // namespace ofd
