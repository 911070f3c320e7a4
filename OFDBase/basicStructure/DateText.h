#pragma once
// Date attributes of OFD parts (an attachment's creation date, a permission's validity period, an
// annotation's or extension's date). Files write them as calendar dates, with or without a time of day and
// with "-" or "/" between the fields ("2020-05-20", "2020/04/23 16:02:18", "2020-05-20T08:00:00+08:00");
// some writers put a plain number instead. The model keeps seconds since the epoch.

#include <string>

namespace ofd {

class DateText {
public:
    DateText() = delete;

    // Seconds since 1970-01-01T00:00:00 UTC. A date without a zone is read as UTC; a zone suffix ("Z",
    // "+08:00", "-0500") is applied. A text of up to 18 digits is kept as that number. 0 for an empty text, a
    // text that is neither, an impossible date (month 13, 31 April) or a time before the epoch.
    static unsigned long long toSeconds(const std::string &text);
};

}  // namespace ofd
