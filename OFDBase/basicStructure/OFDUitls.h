#pragma once
// Package path joining and checking, expansion of repeat groups in text offsets, resolution constants.

#include <string>
#include <vector>

#include "basicStructure/ST_Array.h"

namespace ofd {

class OFDUitls {
public:
    OFDUitls() = delete;

    // a joined with b ("/"-absolute b wins), every backslash turned into "/".
    static std::string joinPaths(const std::string &a, const std::string &b);
    // An optional leading "/", a first segment starting with one of the folder names, then non-empty
    // "/"-separated segments; no backslash anywhere. Folder names are used as regex text, unescaped.
    static bool isValidFullPath(const std::string &path, const std::vector<std::string> &folders);
    static bool isValidResFullPath(const std::string &path);
    static bool isValidSignsFullPath(const std::string &path);
    static bool isValidAnnotsFullPath(const std::string &path);
    static double dpiToPpm(double dpi);
    static int getDpi();
    // Expands the offsets of a DeltaX/DeltaY array: "g count value" repeats value count times. The result
    // never holds more than kMaxDeltaValues numbers (a hostile count cannot exhaust memory; readers repeat
    // the last offset past the end anyway). A count that is not a number throws like StrC::Convert2Int32.
    static std::vector<double> parseDelta(const ST_Array &array);
    static std::string fmt(double value);

    static constexpr size_t kMaxDeltaValues = 65536;
};

}  // namespace ofd
