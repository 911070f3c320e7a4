#include "basicStructure/ST_Base.h"

#include <cmath>
#include <limits>

#include "StrC.h"

namespace ofd {
namespace {

// The value truncated towards zero, saturating at the limits of the 64-bit integer; not-a-number gives 0.
long long saturatingTruncate(double value)
{
    constexpr double kTwoTo63 = 9223372036854775808.0;
    if (std::isnan(value))
        return 0;
    if (value >= kTwoTo63)
        return std::numeric_limits<long long>::max();
    if (value < -kTwoTo63)
        return std::numeric_limits<long long>::min();
    return static_cast<long long>(value);
}

}  // namespace

std::string ST_Base::fmt(double value)
{
    const long long whole = saturatingTruncate(value);
    if (value == static_cast<double>(whole))
        return StrC::Format("%ld", static_cast<long>(whole));
    if (value > -1 && value < 1) {
        const std::string printed = StrC::Format("%." + StrC::ConvertFromString(8) + "f", value);
        if (StrC::Equal(printed, "0.00000000", true))
            return "0";
        // Keep the first significant digit and the two characters after it.
        for (size_t i = 0; i < printed.size(); ++i) {
            if (printed[i] > '0')
                return printed.substr(0, i + 3);
        }
        return printed;
    }
    return StrC::Format("%." + StrC::ConvertFromString(3) + "f", value);
}

}  // namespace ofd
