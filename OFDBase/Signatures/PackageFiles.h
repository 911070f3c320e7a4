#pragma once
// Read access to the files of an opened OFD package, as the signature reader and the validator need it.
// Entry names compare without regard to case and without one leading "/" or backslash.

#include <string>
#include <vector>

namespace ofd {

class PackageFiles {
public:
    virtual ~PackageFiles() = default;

    // Whether an entry of exactly that name exists.
    virtual bool hasFiles(const std::string &name) const = 0;
    // The full name of the first entry whose name contains the text; empty when none does.
    virtual std::string getRealFile(const std::string &name) const = 0;
    // Every entry whose name contains the text, in package order. By default only the first one.
    virtual std::vector<std::string> getRealFiles(const std::string &name) const;
    // The entry's bytes; empty when it is missing or cannot be read.
    virtual std::vector<unsigned char> fetchRaw(const std::string &name) const = 0;
    // The root folder of the package's current document ("Doc_0"); empty when there is none.
    virtual std::string currentDocumentRoot() const { return {}; }

    // The entry a location written in an XML part means: the entry of that name, else the first entry whose
    // name contains it. Empty when there is none. (A signature description's own locations are found
    // through DescriptionLocations.)
    std::string findEntry(const std::string &location) const;
};

}  // namespace ofd
