/*
 * Turns a date written as text into seconds since the epoch, with 0 standing for whatever can't be
 * read. The text is trimmed, then either kept as a plain number or read left to right as date,
 * optional time and optional zone. The readers share one position: each moves it past what it
 * took, and the text counts only when it ends exactly at the end.
 */
#include "basicStructure/DateText.h"

#include <cctype>
#include <limits>

namespace ofd {
namespace {

// Reads up to maxDigits digits at pos (at least minDigits); false when there are fewer.
bool readNumber(const std::string &text, size_t &pos, int minDigits, int maxDigits, int &value)
{
    value = 0;
    int count = 0;
    // The cast matters: isdigit is undefined for a negative char, which a non-ASCII byte can be.
    while (pos < text.size() && count < maxDigits && std::isdigit(static_cast<unsigned char>(text[pos]))) {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++count;
    }
    return count >= minDigits;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The month must already be 1 to 12, since it indexes the table.
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Days from 1970-01-01 to the given proleptic Gregorian date.
long long daysFromCivil(int year, int month, int day)
{
    // The year is counted from March, so a leap day comes last: 1970-01-01 becomes year 1969, era
    // 4, yearOfEra 369, dayOfYear 306, and the result is 0.
    year -= month <= 2 ? 1 : 0;
    const long long era = (year >= 0 ? year : year - 399) / 400;
    const long long yearOfEra = year - era * 400;
    const long long dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const long long dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

bool allDigits(const std::string &text)
{
    for (char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

std::string trimmed(const std::string &text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return std::string();
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// "Z", "+hh:mm", "+hhmm", "+hh" (or "-"): the zone's offset east of UTC in seconds; false when malformed.
bool readZone(const std::string &text, size_t &pos, long long &offset)
{
    offset = 0;
    if (pos >= text.size())
        return true;
    if (text[pos] == 'Z' || text[pos] == 'z') {
        ++pos;
        return true;
    }
    if (text[pos] != '+' && text[pos] != '-')
        return false;
    const int sign = text[pos] == '-' ? -1 : 1;
    ++pos;
    int hours = 0;
    int minutes = 0;
    if (!readNumber(text, pos, 2, 2, hours) || hours > 23)
        return false;
    if (pos < text.size() && text[pos] == ':')
        ++pos;
    // "+08" ends here and keeps zero minutes.
    if (pos < text.size() && !readNumber(text, pos, 2, 2, minutes))
        return false;
    if (minutes > 59)
        return false;
    offset = sign * (hours * 3600LL + minutes * 60LL);
    return true;
}

}  // namespace

unsigned long long DateText::toSeconds(const std::string &rawText)
{
    const std::string text = trimmed(rawText);
    if (text.empty())
        return 0;
    if (allDigits(text)) {
        // At most 18 digits, so stoull can't overflow and throw.
        if (text.size() > std::numeric_limits<long long>::digits10)
            return 0;
        // Eight digits such as "20200520" are therefore a number of seconds, not a date.
        return std::stoull(text);
    }

    size_t pos = 0;
    int year = 0;
    int month = 0;
    int day = 0;
    if (!readNumber(text, pos, 4, 4, year) || pos >= text.size())
        return 0;
    const char separator = text[pos];
    if (separator != '-' && separator != '/' && separator != '.')
        return 0;
    ++pos;
    // Both separators must match: "2020-05/20" gives 0.
    if (!readNumber(text, pos, 1, 2, month) || pos >= text.size() || text[pos] != separator)
        return 0;
    ++pos;
    if (!readNumber(text, pos, 1, 2, day))
        return 0;
    // The month is tested first because daysInMonth relies on it.
    if (month < 1 || month > 12 || day < 1 || day > daysInMonth(year, month))
        return 0;

    int hour = 0;
    int minute = 0;
    int second = 0;
    if (pos < text.size() && (text[pos] == 'T' || text[pos] == ' ')) {
        ++pos;
        while (pos < text.size() && text[pos] == ' ')
            ++pos;
        if (!readNumber(text, pos, 1, 2, hour) || pos >= text.size() || text[pos] != ':')
            return 0;
        ++pos;
        if (!readNumber(text, pos, 2, 2, minute))
            return 0;
        if (pos < text.size() && text[pos] == ':') {
            ++pos;
            if (!readNumber(text, pos, 2, 2, second))
                return 0;
        }
        if (pos < text.size() && text[pos] == '.') {  // a fraction of a second is dropped
            ++pos;
            int fraction = 0;
            // Nine digits at a time keep the int from overflowing, however long the fraction is.
            while (readNumber(text, pos, 1, 9, fraction)) {
            }
        }
        // Second 60 admits a leap second, which counts as the first second of the next minute.
        if (hour > 23 || minute > 59 || second > 60)
            return 0;
    }
    long long offset = 0;
    // A space before the zone is not skipped, so "08:00:00 +08:00" fails here.
    if (!readZone(text, pos, offset) || pos != text.size())
        return 0;

    // The offset is east of UTC, so it is subtracted: 08:00 at +08:00 is 28800 - 28800, midnight
    // UTC.
    const long long seconds = daysFromCivil(year, month, day) * 86400LL + hour * 3600LL + minute * 60LL + second - offset;
    return seconds < 0 ? 0 : static_cast<unsigned long long>(seconds);
}

}  // namespace ofd
