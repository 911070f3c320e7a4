#include "basicStructure/OFDUitls.h"

#include <filesystem>
#include <regex>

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

std::vector<double> OFDUitls::parseDelta(const ST_Array &array)
{
    std::vector<std::string> tokens;
    array.forEach([&tokens](std::string_view token) { tokens.emplace_back(token); });
    std::vector<double> offsets;
    for (size_t i = 0; i < tokens.size() && offsets.size() < kMaxDeltaValues;) {
        if (!StrC::Equal(tokens[i], "g", true)) {
            offsets.push_back(StrC::Convert2Double(tokens[i]));
            ++i;
            continue;
        }
        if (tokens.size() - i < 3)
            break;  // a repeat group cut off at the end: nothing more to read
        const int count = StrC::Convert2Int32(tokens[i + 1]);
        const double value = StrC::Convert2Double(tokens[i + 2]);
        if (count > 0) {
            const size_t room = kMaxDeltaValues - offsets.size();
            offsets.insert(offsets.end(), std::min(static_cast<size_t>(count), room), value);
        }
        i += 3;
    }
    return offsets;
}

std::string OFDUitls::fmt(double value)
{
    return ST_Base::fmt(value);
}

}  // namespace ofd
