#include "basicStructure/OFDUitls.h"

#include <algorithm>
#include <filesystem>
#include <regex>

#include "CNumeric.h"
#include "StrC.h"

namespace ofd {

std::string OFDUitls::joinPaths(const std::string &a, const std::string &b)
{
    return StrC::ReplaceStringA((std::filesystem::path(a) / b).string(), "\\", "/");
}

bool OFDUitls::isValidFullPath(const std::string &path, const std::vector<std::string> &folders)
{
    std::string alternatives;
    for (const std::string &folder : folders)
        alternatives += (alternatives.empty() ? "" : "|") + folder;
    const std::regex pattern("^(/)?(" + alternatives + ")[^/\\\\]*(/[^/\\\\]+)*$");
    return std::regex_match(path, pattern);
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

std::vector<double> OFDUitls::parseDelta(const ST_Array &array)
{
    // One pass over the items. A repeat group ("g", count, value) is taken when its value arrives, so a
    // group cut off at the end adds nothing, and nothing after the last offset that fits is looked at.
    std::vector<double> offsets;
    enum class Expect { Offset, Count, Value } expect = Expect::Offset;
    std::string_view count;
    array.forEach([&](std::string_view token) {
        if (offsets.size() >= kMaxDeltaValues)
            return;
        switch (expect) {
        case Expect::Offset:
            if (isRepeatMark(token))
                expect = Expect::Count;
            else
                offsets.push_back(offsetValue(token));
            return;
        case Expect::Count:
            count = token;
            expect = Expect::Value;
            return;
        case Expect::Value: {
            expect = Expect::Offset;
            const int repeats = StrC::Convert2Int32(std::string(count));
            const double value = offsetValue(token);
            if (repeats > 0) {
                const size_t room = kMaxDeltaValues - offsets.size();
                offsets.insert(offsets.end(), std::min(static_cast<size_t>(repeats), room), value);
            }
            return;
        }
        }
    });
    return offsets;
}

std::string OFDUitls::fmt(double value)
{
    return ST_Base::fmt(value);
}

}  // namespace ofd
