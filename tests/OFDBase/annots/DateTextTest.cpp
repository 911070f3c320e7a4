// Date attributes become seconds since the epoch, whatever form the writer chose.
#include "basicStructure/DateText.h"

#include <gtest/gtest.h>

#include "AnnotsTestSupport.h"

namespace {

using annotstest::utcSeconds;

TEST(DateText, CalendarFormsBecomeUtcSeconds)
{
    // Text without a zone is taken as UTC, missing time fields are zero and fractions of a second
    // are dropped. An offset is subtracted: 08:00 at +08:00 is 00:00 UTC, 08:00 at -0130 is 09:30,
    // and a bare 20 May at +08:00 is 16:00 on 19 May.
    const struct {
        const char *text;
        unsigned long long seconds;
    } cases[] = {
        {"2020-05-20", utcSeconds(2020, 5, 20)},
        {"2020/04/23 16:02:18", utcSeconds(2020, 4, 23, 16, 2, 18)},
        {"2020-04-23T16:02:18", utcSeconds(2020, 4, 23, 16, 2, 18)},
        {"2020-4-3", utcSeconds(2020, 4, 3)},
        {"  2026-08-15 ", utcSeconds(2026, 8, 15)},
        {"2020-05-20 08:30", utcSeconds(2020, 5, 20, 8, 30)},
        {"2020-05-20T08:30:00.250", utcSeconds(2020, 5, 20, 8, 30)},
        {"2020-05-20T08:00:00Z", utcSeconds(2020, 5, 20, 8)},
        {"2020-05-20T08:00:00+08:00", utcSeconds(2020, 5, 20)},
        {"2020-05-20T08:00:00-0130", utcSeconds(2020, 5, 20, 9, 30)},
        {"2020-05-20+08:00", utcSeconds(2020, 5, 19, 16)},
        {"2024-02-29", utcSeconds(2024, 2, 29)},
        {"2020.05.20", utcSeconds(2020, 5, 20)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ofd::DateText::toSeconds(c.text), c.seconds) << c.text;
    // Two dates a year apart no longer read as the same number.
    EXPECT_NE(ofd::DateText::toSeconds("2020-05-20"), ofd::DateText::toSeconds("2021-05-20"));
}

TEST(DateText, PlainNumbersAreKeptAndOtherTextsGiveZero)
{
    EXPECT_EQ(ofd::DateText::toSeconds("1589932800"), 1589932800ULL);
    // Eight digits without separators are not read as a date, although they look like 20 May 2020.
    EXPECT_EQ(ofd::DateText::toSeconds("20200520"), 20200520ULL);
    EXPECT_EQ(ofd::DateText::toSeconds(" 7 "), 7ULL);
    EXPECT_EQ(ofd::DateText::toSeconds("2020"), 2020ULL);
    // Rejected whole rather than read in part: impossible days and hours, mixed separators,
    // trailing letters, an hour without minutes, a one-digit offset, a date before the epoch, and
    // a number too large for 64 bits.
    for (const char *text : {"", "   ", "May 1", "2020-", "2020-13-01", "2021-02-29", "2020-04-31", "2020-05-20x",
                             "2020-05/20", "2020-05-20T25:00:00", "2020-05-20T10", "1969-12-31",
                             "99999999999999999999999", "-5", "2020-05-20T08:00:00+8"})
        EXPECT_EQ(ofd::DateText::toSeconds(text), 0ULL) << '"' << text << '"';
}

}  // namespace
