/*
 * Turns the written forms of a time into seconds since the epoch. readSignTime trims its text,
 * rewrites it as an ASN.1 time text and hands the result to readAsn1Time, which also serves times
 * that are already ASN.1 values. Each step reports failure by an empty text or an empty optional,
 * so a bad time never becomes a number here.
 */
#include "sm2strut/SignTime.h"

#include <cctype>
#include <ctime>
#include <memory>

namespace ofd {

namespace {

using TimePtr = std::unique_ptr<ASN1_TIME, decltype(&ASN1_TIME_free)>;

// An empty text counts as no digits, which is how the callers reject a dot with no fraction after
// it.
bool allDigits(const std::string &text)
{
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return !text.empty();
}

// "yyyy-MM-dd[T ]HH:mm:ss[.fraction][Z]" rewritten as a GeneralizedTime text; empty when it is not one.
std::string textFormToGeneralized(const std::string &text)
{
    // The length test comes first, since the fixed positions after it are read without further
    // checks.
    if (text.size() < 19 || text[4] != '-' || text[7] != '-' || (text[10] != 'T' && text[10] != ' ') ||
        text[13] != ':' || text[16] != ':')
        return {};
    const std::string digits = text.substr(0, 4) + text.substr(5, 2) + text.substr(8, 2) + text.substr(11, 2) +
                               text.substr(14, 2) + text.substr(17, 2);
    if (!allDigits(digits))
        return {};
    // Only a fraction and a final Z may follow the seconds: "2024-03-05 08:07:09.5Z" gives
    // "20240305080709Z", while "+08:00" at the end is refused.
    std::string rest = text.substr(19);
    if (!rest.empty() && rest.back() == 'Z')
        rest.pop_back();
    if (!rest.empty() && (rest[0] != '.' || !allDigits(rest.substr(1))))
        return {};
    return digits + "Z";
}

// An ASN.1 time text with its fraction dropped and "Z" added when no zone is written.
std::string normalisedAsn1Text(std::string text)
{
    const size_t dot = text.find('.');
    if (dot != std::string::npos) {
        size_t end = dot + 1;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
            ++end;
        if (end == dot + 1)
            return {};
        text.erase(dot, end - dot);
    }
    if (allDigits(text))
        text += 'Z';
    return text;
}

}  // namespace

std::optional<std::int64_t> readAsn1Time(const ASN1_TIME *time)
{
    // ASN1_TIME_to_tm takes a null time as the current time, so null must be turned away before
    // it.
    if (time == nullptr || ASN1_TIME_check(time) != 1)
        return std::nullopt;
    std::tm fields{};
    if (ASN1_TIME_to_tm(time, &fields) != 1)
        return std::nullopt;
    // timegm reads the fields as UTC; mktime would shift them by the machine's zone.
    return static_cast<std::int64_t>(timegm(&fields));
}

std::optional<std::int64_t> readSignTime(const std::string &raw)
{
    std::string text = raw;
    while (!text.empty() && (std::isspace(static_cast<unsigned char>(text.back())) || text.back() == '\0'))
        text.pop_back();
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.erase(text.begin());
    if (text.empty())
        return std::nullopt;
    std::string asn1 = textFormToGeneralized(text);
    if (asn1.empty())
        asn1 = normalisedAsn1Text(text);
    if (asn1.empty())
        return std::nullopt;
    TimePtr time(ASN1_TIME_new(), &ASN1_TIME_free);
    if (!time || ASN1_TIME_set_string(time.get(), asn1.c_str()) != 1)
        return std::nullopt;
    return readAsn1Time(time.get());
}

}  // namespace ofd
