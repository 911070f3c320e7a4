#include "basicStructure/OFDUitls.h"

#include <algorithm>
#include <filesystem>
#include <string_view>

#include "CNumeric.h"
#include "StrC.h"

namespace ofd {

std::string OFDUitls::joinPaths(const std::string &a, const std::string &b)
{
    return StrC::ReplaceStringA((std::filesystem::path(a) / b).string(), "\\", "/");
}

bool OFDUitls::isValidFullPath(const std::string &path, const std::vector<std::string> &folders)
{
    // A few passes over the location, whatever its length: it comes from the file, and may be very long.
    const std::string_view rest = std::string_view(path).substr(!path.empty() && path.front() == '/' ? 1 : 0);
    if (rest.find('\\') != std::string_view::npos || rest.find("//") != std::string_view::npos ||
        (!rest.empty() && rest.back() == '/'))
        return false;
    const auto opensTheLocation = [rest](const std::string &folder) { return rest.substr(0, folder.size()) == folder; };
    // No folder names leave the first segment free, as an empty name does.
    return folders.empty() || std::any_of(folders.begin(), folders.end(), opensTheLocation);
}

bool OFDUitls::isValidResFullPath(const std::string &path)
{
    return isValidFullPath(path, {"Doc_", "Res"});
}

bool OFDUitls::isValidSignsFullPath(const std::string &path)
{
    return isValidFullPath(path, {"Doc_", "Signs"});
}

bool OFDUitls::isValidAnnotsFullPath(const std::string &path)
{
    return isValidFullPath(path, {"Doc_", "Annots"});
}

double OFDUitls::dpiToPpm(double dpi)
{
    return dpi / 25.4;
}

int OFDUitls::getDpi()
{
    return 72;
}

namespace {

// A number as StrC::Convert2Double reads it, without making a string for the plain decimals nearly every
// offset is.
double offsetValue(std::string_view token)
{
    double value = 0;
    if (cnumeric::readPlainDecimal(token, value))
        return value;
    return StrC::Convert2Double(std::string(token));
}

bool isRepeatMark(std::string_view token)
{
    return token.size() == 1 && StrC::Equal(std::string(token), "g", true);
}

}  // namespace

bool OFDUitls::DeltaGroups::take(std::string_view token)
{
    switch (expect) {
    case Expect::Offset:
        if (isRepeatMark(token)) {
            expect = Expect::Count;
            return false;
        }
        count = {};
        value = token;
        return true;
    case Expect::Count:
        count = token;
        expect = Expect::Value;
        return false;
    case Expect::Value:
        expect = Expect::Offset;
        value = token;
        return true;
    }
    return false;
}

int OFDUitls::DeltaGroups::repeats() const
{
    return count.empty() ? 1 : StrC::Convert2Int32(std::string(count));
}

double OFDUitls::DeltaGroups::offset() const
{
    return offsetValue(value);
}

std::vector<double> OFDUitls::parseDelta(const ST_Array &array)
{
    // One pass over the items; nothing after the last offset that fits is looked at.
    std::vector<double> offsets;
    DeltaGroups groups;
    array.forEach([&](std::string_view token) {
        if (offsets.size() >= kMaxDeltaValues || !groups.take(token))
            return;
        const int repeats = groups.repeats();
        const double value = groups.offset();
        if (repeats > 0) {
            const size_t room = kMaxDeltaValues - offsets.size();
            offsets.insert(offsets.end(), std::min(static_cast<size_t>(repeats), room), value);
        }
    });
    return offsets;
}

OFDUitls::DeltaCount::DeltaCount(size_t wanted) : wanted(std::min(wanted, kMaxDeltaValues)) {}

bool OFDUitls::DeltaCount::take(std::string_view token)
{
    if (offsets >= wanted || !groups.take(token))
        return offsets >= wanted;
    int repeats = 0;
    try {
        repeats = groups.repeats();
    } catch (const std::exception &) {
        // parseDelta stops at this count with its error: nothing after it is ever read.
        offsets = wanted;
        return true;
    }
    if (repeats > 0)
        offsets += std::min(static_cast<size_t>(repeats), wanted - offsets);
    return offsets >= wanted;
}

std::string OFDUitls::fmt(double value)
{
    return ST_Base::fmt(value);
}

}  // namespace ofd
