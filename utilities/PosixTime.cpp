/*
 * Converts between seconds since the Unix epoch and date texts, taking the times as UTC, and
 * reformats compact timestamps without any zone conversion. The functions share no state, but they
 * signal failure differently: an empty string, 0, -1 or the unchanged input, so callers must check
 * for the right one.
 */
#include "PosixTime.h"

#include <cctype>
#include <ctime>
#include <stdexcept>

#include <QDateTime>

std::string PosixTime::int64_t2date(long long seconds)
{
    // Zero stands for "no date", matching what date2int64_t returns on failure; 1 already gives
    // "1970-01-01".
    if (seconds == 0)
        return "";
    const auto value = static_cast<std::time_t>(seconds);
    std::tm utc{};
    if (!gmtime_r(&value, &utc))
        return "";
    char text[64] = {};
    if (std::strftime(text, sizeof text, "%Y-%m-%d", &utc) == 0)
        return "";
    return text;
}

long long PosixTime::date2int64_t(const std::string &text)
{
    if (text.empty())
        return 0;
    std::tm fields{};
    // A "T" anywhere selects the form with a time. Without one, "2024-03-01" means midnight and
    // gives 1709251200.
    const char *format = text.find('T') != std::string::npos ? "%Y-%m-%dT%H:%M:%S" : "%Y-%m-%d";
    if (!strptime(text.c_str(), format, &fields))
        return 0;
    fields.tm_isdst = 0;
    // timegm reads the fields as UTC, where mktime would apply the machine's local zone.
    return static_cast<long long>(timegm(&fields));
}

namespace {

// Reads the text against a pattern in which y, M, d, H, m and s each stand for one digit and every other
// character must match itself; the whole text must be used. False when the text does not fit.
bool matchFields(const QString &text, const QString &pattern, int &year, int &month, int &day, int &hour,
                 int &minute, int &second)
{
    // Equal lengths ensure that the whole text is used and that at(i) stays in range for both
    // strings.
    if (text.size() != pattern.size())
        return false;
    year = month = day = hour = minute = second = 0;
    int yearDigits = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar p = pattern.at(i);
        const QChar c = text.at(i);
        if (!QStringLiteral("yMdHms").contains(p)) {
            if (c != p)
                return false;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        const int digit = c.unicode() - '0';
        int *field = p == 'y' ? &year : p == 'M' ? &month : p == 'd' ? &day : p == 'H' ? &hour
                     : p == 'm' ? &minute : &second;
        *field = *field * 10 + digit;
        if (p == 'y')
            ++yearDigits;
    }
    // Two-digit years pivot at 50, as in X.509 UTCTime: 49 becomes 2049 and 50 becomes 1950.
    if (yearDigits == 2)
        year += year < 50 ? 2000 : 1900;
    return true;
}

}  // namespace

qint64 PosixTime::parseUtcTimeToTimestamp(const QString &text)
{
    const QString trimmed = text.trimmed();
    // The forms are 13, 15, 12, 14 and 19 characters long, so a text can fit at most one and their
    // order does not matter.
    static const QString forms[] = {QStringLiteral("yyMMddHHmmssZ"), QStringLiteral("yyyyMMddHHmmssZ"),
                                    QStringLiteral("yyMMddHHmmss"), QStringLiteral("yyyyMMddHHmmss"),
                                    QStringLiteral("yyyy-MM-dd HH:mm:ss")};
    for (const QString &form : forms) {
        int year, month, day, hour, minute, second;
        if (!matchFields(trimmed, form, year, month, day, hour, minute, second))
            continue;
        const QDate date(year, month, day);
        const QTime time(hour, minute, second);
        // matchFields checks digits, not ranges, so a month 13 or a second 60 is rejected here.
        if (!date.isValid() || !time.isValid())
            continue;
        const qint64 seconds = QDateTime(date, time, Qt::UTC).toSecsSinceEpoch();
        // Negative results are kept for failure, so a valid date before 1970 also ends in -1.
        if (seconds >= 0)
            return seconds;
    }
    return -1;
}

std::string PosixTime::generalizedTime2String(const std::string &text)
{
    std::string digits;
    bool dotSeen = false;
    // Collects digits and the first dot up to a "Z", dropping separators: "20240301102030.5Z"
    // leaves "20240301102030.5", which becomes "2024-03-01 10:20:30.5".
    for (const char c : text) {
        if (c == 'Z' || c == 'z')
            break;
        if (std::isdigit(static_cast<unsigned char>(c))) {
            digits += c;
        } else if (c == '.' && !dotSeen) {
            digits += c;
            dotSeen = true;
        }
    }
    // Year to minute takes 12 characters; anything shorter is handed back as it came.
    if (digits.size() < 12)
        return text;
    try {
        std::string result = digits.substr(0, 4) + "-" + digits.substr(4, 2) + "-" + digits.substr(6, 2) + " " +
                             digits.substr(8, 2) + ":" + digits.substr(10, 2);
        if (digits.size() >= 14)
            result += ":" + digits.substr(12, 2);
        const size_t dot = digits.find('.');
        // A dot with nothing after it is dropped instead of leaving a bare "." at the end.
        if (dot != std::string::npos && dot + 1 < digits.size())
            result += "." + digits.substr(dot + 1);
        return result;
    } catch (const std::out_of_range &) {
        return text;
    }
}
