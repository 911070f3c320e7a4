#pragma once
// Finds the package files that one signature description names (its protected files, its seal file, its
// signature value file). A location written in a description is relative to the description's own folder
// ("SignedValue.dat" beside Doc_0/Signs/Sign_1/Signature.xml), or, when it starts with "/", relative to the
// package root. When that entry does not exist, the location is tried as written from the package root (some
// producers write "Doc_0/..." without the slash), and last the first entry whose name contains it: that loose
// search never takes an entry inside another signature's folder, so a signature cannot read the value or
// seal of another by a name they share.

#include "Signatures/PackageFiles.h"
#include "basicStructure/ST_Loc.h"

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ofd {

class DescriptionLocations {
public:
    // The folders of the package's signature descriptions, as the locations compare them; made once for a
    // package and shared by the locations of all its descriptions, so that a package of many signatures
    // costs no more per signature than one of a few.
    using Folders = std::shared_ptr<const std::set<std::string>>;
    static Folders foldersOf(const std::vector<std::string> &descriptionEntries);

    // `descriptionEntry` is the entry the description was read from (empty: every location is taken from the
    // package root); `descriptionFolders` those of the package's signature descriptions (null: none).
    DescriptionLocations(std::shared_ptr<const PackageFiles> package, const std::string &descriptionEntry,
                         Folders descriptionFolders = nullptr);

    // The entry the location means; empty when there is none.
    std::string entryOf(const ST_Loc &location) const;
    // The same into `entry`, its search by contained name under the asker's gate: Stopped when the gate ended
    // it before an answer.
    PackageFiles::SearchResult find(const ST_Loc &location, const PackageFiles::SearchGate &gate,
                                    std::string &entry) const;
    // The entry the location names exactly (beside the description or from the root), without the search
    // by contained name; empty when there is none.
    std::string exactEntryOf(const ST_Loc &location) const;
    // That entry's bytes; nothing when there is no such entry (an empty entry gives empty bytes).
    std::optional<std::vector<unsigned char>> read(const ST_Loc &location) const;

private:
    bool insideAnotherSignature(const std::string &entry) const;

    std::shared_ptr<const PackageFiles> package;
    std::string folder;        // the description's folder, normalised; "" at the root
    std::string foldedFolder;  // the same in upper case, for comparing names
    Folders descriptionFolders;
};

}  // namespace ofd
