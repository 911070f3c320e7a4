#pragma once
// One annotation of a page: its identity, kind, author, flags, named parameters and appearance.
// Annotations are read once and only read afterwards, so copies share the appearance.

#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

#include "Annotation/Annotation.h"
#include "Annotation/Appearance.h"
#include "basicStructure/ST_Base.h"

namespace ofd {

class Annot {
public:
    Annot() = default;

    void setID(const ST_TID &id) { ID = id; }
    ST_TID getID() const { return ID; }
    void setType(Annotation::Type type) { Type = type; }
    Annotation::Type getType() const { return Type; }
    void setSubtype(std::string subtype) { Subtype = std::move(subtype); }
    std::string getSubtype() const { return Subtype; }
    void setCreator(std::string creator) { Creator = std::move(creator); }
    std::string getCreator() const { return Creator; }
    // Seconds since the epoch (UTC) when the file wrote a date; a plain number as written.
    void setLastModDate(unsigned long long date) { LastModDate = date; }
    unsigned long long getLastModDate() const { return LastModDate; }
    void setVisible(bool visible) { Visible = visible; }
    bool getVisible() const { return Visible; }
    void setPrint(bool print) { Print = print; }
    bool getPrint() const { return Print; }
    void setNoZoom(bool noZoom) { NoZoom = noZoom; }
    bool getNoZoom() const { return NoZoom; }
    void setNoRotate(bool noRotate) { NoRotate = noRotate; }
    bool getNoRotate() const { return NoRotate; }
    void setReadOnly(bool readOnly) { ReadOnly = readOnly; }
    bool getReadOnly() const { return ReadOnly; }
    void setRemark(std::string remark) { Remark = std::move(remark); }
    std::string getRemark() const { return Remark; }

    // An empty name adds nothing; a name already present keeps its first value.
    void addParameter(const std::string &name, const std::string &value);
    std::unordered_map<std::string, std::string> getParameters() const { return Parameters; }

    // Null when the annotation draws nothing.
    void setAppearance(std::shared_ptr<Appearance> appearance) { appearance_ = std::move(appearance); }
    std::shared_ptr<Appearance> getAppearance() const { return appearance_; }

private:
    ST_TID ID;
    Annotation::Type Type = Annotation::Type::None;
    std::string Subtype;
    std::string Creator;
    unsigned long long LastModDate = 0;
    bool Visible = true;
    bool Print = true;
    bool NoZoom = false;
    bool NoRotate = false;
    bool ReadOnly = false;
    std::string Remark;
    std::unordered_map<std::string, std::string> Parameters;
    std::shared_ptr<Appearance> appearance_;
};

}  // namespace ofd
