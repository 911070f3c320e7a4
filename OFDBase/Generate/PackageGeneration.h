#pragma once
// Writing the new packages that the OFD file handler offers (generateEmptyFile, generateImageFile): these
// functions write the package at the UTF-8 path, replacing an existing file; the handler then opens it.
// Their temporary folders are gone when they return. Messages go to Qt's debug output.

#include <string>
#include <vector>

namespace ofd {

// One empty page of 210 x 297 mm. False when the package could not be written.
bool writeEmptyPackage(const std::string &path);

// One page showing the first picture of the list, fitted and centred on an A4 page turned to the picture's
// orientation (297 x 210 mm for a picture wider than high). Every picture of the list that exists is copied
// into the package and listed as a resource. False, with nothing written, for an empty list or a first
// file that is not a readable picture; false when no picture could be added or the package not written.
bool writeImagePackage(const std::string &path, const std::vector<std::string> &images);

}  // namespace ofd
