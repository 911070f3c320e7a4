#pragma once
// Application-specific information attached to the document or to one of its objects: who wrote it, when,
// for which object, and a list of typed properties. Kept, not acted on.

#include <string>
#include <vector>

#include "basicStructure/CT_Base.h"
#include "basicStructure/ST_Loc.h"

namespace ofd {

class Property {
public:
    Property() = default;
    Property(const std::string &name, const std::string &value, const std::string &type)
        : Name(name), Value(value), Type(type)
    {
    }

    std::string getName() const { return Name; }
    std::string getValue() const { return Value; }
    std::string getType() const { return Type; }

private:
    std::string Name;
    std::string Value;
    std::string Type;
};

class CT_Extension : public CT_Base {
public:
    CT_Extension() = default;

    void setAppName(const std::string &name) { AppName = name; }
    std::string getAppName() const { return AppName; }
    void setCompany(const std::string &company) { Company = company; }
    std::string getCompany() const { return Company; }
    void setAppVersion(const std::string &version) { AppVersion = version; }
    std::string getAppVersion() const { return AppVersion; }
    // Seconds since the epoch (UTC) when the file wrote a date; a plain number as written.
    void setDate(unsigned long long date) { Date = date; }
    unsigned long long getDate() const { return Date; }
    // The object the extension belongs to; 0 for the document.
    void setRefId(const ST_TID &id) { RefId = id; }
    ST_TID getRefId() const { return RefId; }
    void addProperty(const Property &property) { Propertys.push_back(property); }
    std::vector<Property> getPropertys() const { return Propertys; }
    // Untyped data and data-file locations; kept for writers, no reader fills them.
    void addData(void *data) { Datas.push_back(data); }
    std::vector<void *> getDatas() const { return Datas; }
    void addExtendData(const ST_Loc &loc) { ExtendDatas.push_back(loc); }
    std::vector<ST_Loc> getExtendDatas() const { return ExtendDatas; }

private:
    std::string AppName;
    std::string Company;
    std::string AppVersion;
    unsigned long long Date = 0;
    ST_TID RefId;
    std::vector<Property> Propertys;
    std::vector<void *> Datas;
    std::vector<ST_Loc> ExtendDatas;
};

class Extension : public CT_Extension {
public:
    Extension() = default;
};

}  // namespace ofd
