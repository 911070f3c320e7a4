#include "basicStructure/ST_Array.h"

#include <algorithm>
#include <stdexcept>

#include "CNumeric.h"
#include "StrC.h"
#include "basicStructure/SpaceText.h"

namespace ofd {

ST_Array::ST_Array(const std::string &text, const std::string &separator)
{
    setElement(text, separator);
}

ST_Array::ST_Array(std::initializer_list<std::string> texts)
{
    if (texts.size() == 0)
        throw std::invalid_argument("argument error");
    for (const std::string &text : texts) {
        if (text.empty())
            continue;
        tokens.push_back(isNumber(text) ? formatNumber(text) : text);
    }
}

void ST_Array::setElement(const std::string &text, const std::string &separator)
{
    if (text.empty())
        return;
    tokens = StrC::SplitString(text, separator);
    tokens.erase(std::remove_if(tokens.begin(), tokens.end(), detail::isOnlySpaces), tokens.end());
}

std::vector<std::string> &ST_Array::getArray()
{
    return tokens;
}

int ST_Array::size() const
{
    return static_cast<int>(tokens.size());
}

std::vector<double> ST_Array::getDoubles() const
{
    std::vector<double> numbers;
    numbers.reserve(tokens.size());
    for (const std::string &token : tokens)
        numbers.push_back(StrC::Convert2Double(token));
    return numbers;
}

std::string ST_Array::toString() const
{
    std::string joined;
    for (const std::string &token : tokens)
        joined += " " + token;
    return detail::trimSpaces(joined);
}

bool ST_Array::isNumber(const std::string &text) const
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string ST_Array::formatNumber(const std::string &text) const
{
    return StrC::Format("%.2f", cnumeric::toDouble(text));
}

}  // namespace ofd
