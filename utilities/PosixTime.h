#pragma once
// Conversions between seconds since the Unix epoch and the date texts of OFD document bodies and of seals and
// certificates. Every conversion is in UTC, whatever the machine's time zone, so a date read and printed back
// is the same date everywhere. Failures answer a fixed value (see each operation); nothing is logged.

#include <string>

#include <QString>

class PosixTime {
public:
    // "%Y-%m-%d" of the UTC date; "" for 0 (no date) or a value that has no calendar date.
    static std::string int64_t2date(long long seconds);
    // "YYYY-MM-DD" or "YYYY-MM-DDThh:mm:ss" (leading white space skipped, anything after the match, such as
    // a zone suffix, ignored) read as UTC; 0 for an empty text or one that does not start with a date.
    static long long date2int64_t(const std::string &text);
    // An ASN.1 UTCTime / GeneralizedTime text ("yyMMddHHmmss[Z]", "yyyyMMddHHmmss[Z]") or
    // "yyyy-MM-dd HH:mm:ss", read as UTC; -1 when no form fits or the time is before the epoch.
    // Two-digit years 00-49 are 20yy, 50-99 are 19yy.
    static qint64 parseUtcTimeToTimestamp(const QString &text);
    // "2023-05-01 08:30:00[.fraction]" from a GeneralizedTime text; the input unchanged when it is too short.
    static std::string generalizedTime2String(const std::string &text);
};
