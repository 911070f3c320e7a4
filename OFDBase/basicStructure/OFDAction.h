#pragma once
// The concrete actions: go to a destination, open a URI, open an attachment, play a sound, control a movie.
// Callers tell the kinds apart by dynamic type; createInstance makes one from its element name.

#include <any>
#include <memory>
#include <string>

#include "basicStructure/CT_Action.h"
#include "basicStructure/CT_Dest.h"

namespace ofd {

// Derives from std::any, which every concrete action leaves empty.
class OFDAction : public std::any {
public:
    virtual ~OFDAction() = default;

    // A new action of the kind named exactly (case-sensitive) "Goto", "URI", "GotoA", "Sound" or "Movie",
    // with or without the "ofd:" prefix; null for any other name.
    static std::shared_ptr<OFDAction> createInstance(const std::string &name);

protected:
    OFDAction() = default;
};

class ActionGoto : public OFDAction {
public:
    void setDest(const CT_Dest &dest) { Dest = dest; }
    CT_Dest getDest() const { return Dest; }
    // The name of the bookmark to go to.
    void setBookmark(const std::string &name) { Bookmark = name; }
    std::string getBookmark() const { return Bookmark; }

private:
    CT_Dest Dest;
    std::string Bookmark;
};

class ActionURI : public OFDAction {
public:
    void setURI(const std::string &uri) { URI = uri; }
    std::string getURI() const { return URI; }
    // The base a relative URI is resolved against.
    void setBase(const std::string &base) { Base = base; }
    std::string getBase() const { return Base; }
    // Where the target opens.
    void setTarget(const std::string &target) { Target = target; }
    std::string getTarget() const { return Target; }

private:
    std::string URI;
    std::string Base;
    std::string Target;
};

class ActionGotoA : public OFDAction {
public:
    void setAttachID(ST_TID id) { AttachID = id; }
    ST_TID getAttachID() const { return AttachID; }
    void setNewWindow(bool newWindow) { NewWindow = newWindow; }
    bool getNewWindow() const { return NewWindow; }

private:
    ST_TID AttachID;
    bool NewWindow = true;
};

class ActionSound : public OFDAction {
public:
    void setResourceID(ST_TID id) { ResourceID = id; }
    ST_TID getResourceID() const { return ResourceID; }

private:
    ST_TID ResourceID;
};

class ActionMovie : public OFDAction {
public:
    void setResourceID(ST_TID id) { ResourceID = id; }
    ST_TID getResourceID() const { return ResourceID; }
    void setOperator(eAction::Movie::Operator op) { Operator = op; }
    eAction::Movie::Operator getOperator() const { return Operator; }

private:
    ST_TID ResourceID;
    eAction::Movie::Operator Operator = eAction::Movie::Operator::Play;
};

}  // namespace ofd
