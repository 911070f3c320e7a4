#pragma once
// Actions: what happens on an event (the document or a page opens, a region is clicked). CT_Action is the
// event and the clickable region; Action adds the concrete actions (OFDAction.h) in document order.

#include <memory>
#include <string>
#include <vector>

#include "basicStructure/CT_Region.h"

namespace ofd {

class OFDAction;

namespace eAction {

enum class Event : int { None = -1, DO = 0, PO = 1, CLICK = 2 };

// "DO", "PO", "CLICK"; -1 for any other text.
Event getActionLabelEvent(const std::string &label);
// The label; "" for a value outside the table.
std::string getActionEventLabel(Event event);

namespace Movie {

enum class Operator : int { None = -1, Play = 0, Stop = 1, Pause = 2, Resume = 3 };

Operator getLabelOperator(const std::string &label);
std::string getOperatorLabel(Operator op);

}  // namespace Movie
}  // namespace eAction

class CT_Action : public CT_Base {
public:
    CT_Action() = default;  // Event -1: none yet
    CT_Action(const eAction::Event &event, const CT_Region &region) : Event(event), Region(region) {}

    void setEvent(const eAction::Event &event) { Event = event; }
    // The label's event; a text outside the table stores -1.
    void setEvent(const std::string &label) { Event = eAction::getActionLabelEvent(label); }
    eAction::Event getEvent() const { return Event; }
    void setRegion(const CT_Region &region) { Region = region; }
    // By reference: the readers fill the region through it.
    CT_Region &getRegion() { return Region; }
    const CT_Region &getRegion() const { return Region; }

private:
    eAction::Event Event = eAction::Event::None;
    CT_Region Region;
};

// The action of a document, page or outline entry, with its concrete actions. A child element that names no
// action kind leaves a null entry, so walkers skip nulls.
class Action : public CT_Action {
public:
    Action() = default;
    void addOFDAction(std::shared_ptr<OFDAction> action) { actions.push_back(std::move(action)); }
    std::vector<std::shared_ptr<OFDAction>> &getOFDAction() { return actions; }
    const std::vector<std::shared_ptr<OFDAction>> &getOFDAction() const { return actions; }

private:
    std::vector<std::shared_ptr<OFDAction>> actions;
};

}  // namespace ofd
