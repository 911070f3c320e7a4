#pragma once
// Package path joining and checking, expansion of repeat groups in text offsets, resolution constants.

#include <string>
#include <string_view>
#include <vector>

#include "basicStructure/ST_Array.h"

namespace ofd {

class OFDUitls {
public:
    OFDUitls() = delete;

    // a joined with b ("/"-absolute b wins), every backslash turned into "/".
    static std::string joinPaths(const std::string &a, const std::string &b);
    // An optional leading "/", a first segment starting with one of the folder names, then non-empty
    // "/"-separated segments; no backslash anywhere. Folder names are plain names, without "/" or backslash.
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

    // The items of a DeltaX/DeltaY list taken in order: an offset alone, or a repeat group ("g", count, value)
    // that is taken when its value arrives, so that a group cut off at the end gives nothing.
    class DeltaGroups {
    public:
        // The next item; true when it ends an offset or a group, which repeats() and offset() then describe.
        bool take(std::string_view token);
        // 1 for an offset alone, a group's count otherwise (throws like StrC::Convert2Int32).
        int repeats() const;
        double offset() const;

    private:
        enum class Expect { Offset, Count, Value } expect = Expect::Offset;
        std::string_view count;
        std::string_view value;
    };

    // Tells, item by item, when a DeltaX/DeltaY list holds the first `wanted` offsets parseDelta gives (or
    // an item that parseDelta stops at with an error): the items after that are never read by a reader that
    // steps at most `wanted` times.
    class DeltaCount {
    public:
        explicit DeltaCount(size_t wanted);
        // The next item; true once the items so far are all a reader needs.
        bool take(std::string_view token);

    private:
        DeltaGroups groups;
        size_t wanted;
        size_t offsets = 0;
    };
    static std::string fmt(double value);

    static constexpr size_t kMaxDeltaValues = 65536;
};

}  // namespace ofd
