#pragma once
// Outline entries: a title, the stated number of children, an expanded flag, the entry's actions and its
// child entries. Outline is the node type of the document's outline tree; both lists own their elements.

#include <memory>
#include <string>
#include <vector>

#include "basicStructure/CT_Action.h"

namespace ofd {

class Outline;

class CT_OutlineElem : public CT_Base {
public:
    CT_OutlineElem() = default;

    void setTitle(const std::string &title) { Title = title; }
    std::string getTitle() const { return Title; }
    // The number of children as the file states it.
    void setCount(int count) { Count = count; }
    int getCount() const { return Count; }
    void setExpanded(bool expanded) { Expanded = expanded; }
    bool getExpanded() const { return Expanded; }
    // By reference: the reader fills them through these.
    std::vector<std::shared_ptr<Action>> &getActions() { return Actions; }
    std::vector<std::shared_ptr<Outline>> &getOutlineElems() { return Children; }

private:
    std::string Title;
    int Count = 0;
    bool Expanded = true;
    std::vector<std::shared_ptr<Action>> Actions;
    std::vector<std::shared_ptr<Outline>> Children;
};

class Outline : public CT_OutlineElem {
public:
    Outline() = default;
};

}  // namespace ofd
