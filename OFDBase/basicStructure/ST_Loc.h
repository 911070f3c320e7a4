#pragma once
// A location inside an OFD package: a "/"-separated path, relative or absolute, kept as written.

#include <filesystem>
#include <string>

#include "basicStructure/ST_Base.h"

namespace ofd {

class ST_Loc : public ST_Base {
public:
    ST_Loc() = default;
    ST_Loc(std::string text);
    // Every setter ignores an empty text (the location stays as it was).
    void setPath(const std::string &text);
    ST_Loc &operator=(const std::string &text);
    ST_Loc &operator=(const char *text);

    std::string getOriginalLocPath() const;
    // The location as written, not copied.
    const std::string &text() const { return locText; }
    // Without one leading "/".
    std::string getTrimLeadingSlash() const;
    // The name of the folder holding the located file ("Doc_0/Document.xml" gives "Doc_0").
    std::string getRootName() const;
    bool isValid() const;
    // Resolved against base: ".." climbs, "." is skipped, an absolute location ignores base. No file system
    // access.
    std::filesystem::path toPath(const std::filesystem::path &base) const;
    std::filesystem::path getRelativePath(const std::filesystem::path &base) const;
    std::string getRelativePathByString(const std::filesystem::path &base) const;

private:
    // Only the text: a document lists one location for each of its pages, and the components are wanted
    // only where a location is resolved (toPath).
    std::string locText;
};

}  // namespace ofd
