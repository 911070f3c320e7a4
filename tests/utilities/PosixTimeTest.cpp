/*
 * Checks the conversions between date texts and seconds since 1970 in UTC. The fixture sets TZ to
 * each listed zone in turn and repeats its cases, so a conversion that slipped into local time
 * would fail in at least one of them. Expected values come from Qt through utc, which names UTC
 * explicitly and so does not follow TZ.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <limits>

#include <QDateTime>

#include "PosixTime.h"

namespace {

// Seconds of a UTC calendar time, computed independently of the code under test.
long long utc(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second), Qt::UTC).toSecsSinceEpoch();
}

// Runs the test body under each time zone: a fixed one east of UTC, one with daylight saving, and UTC.
class PosixTimeTest : public ::testing::TestWithParam<const char *> {
protected:
    void SetUp() override
    {
        const char *old = std::getenv("TZ");
        hadZone = old != nullptr;
        // The text is copied before setenv, which may invalidate the pointer from getenv.
        if (old)
            oldZone = old;
        setenv("TZ", GetParam(), 1);
        // The C library takes over a changed TZ at this call; TearDown needs it for the same
        // reason.
        tzset();
    }
    void TearDown() override
    {
        // An unset TZ and an empty one mean different things, so the flag is kept apart from the
        // text.
        if (hadZone)
            setenv("TZ", oldZone.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    bool hadZone = false;
    std::string oldZone;
};

TEST_P(PosixTimeTest, PrintsTheUtcDate)
{
    // Second 0 gives no text, although the last second of the same day prints its date.
    EXPECT_EQ(PosixTime::int64_t2date(0), "");
    EXPECT_EQ(PosixTime::int64_t2date(86399), "1970-01-01");
    EXPECT_EQ(PosixTime::int64_t2date(-1), "1969-12-31");
    // In local time this would already be 2 May under CST-8, and the next value would still be 30
    // June under the American zone.
    EXPECT_EQ(PosixTime::int64_t2date(utc(2023, 5, 1, 23, 59, 59)), "2023-05-01");
    EXPECT_EQ(PosixTime::int64_t2date(utc(2023, 7, 1, 0, 0, 0)), "2023-07-01");
    EXPECT_EQ(PosixTime::int64_t2date(std::numeric_limits<long long>::max()), "") << "no calendar date";
}

TEST_P(PosixTimeTest, ReadsDatesAsUtcSoTheyPrintBackUnchanged)
{
    EXPECT_EQ(PosixTime::date2int64_t("2023-05-01"), utc(2023, 5, 1));
    EXPECT_EQ(PosixTime::date2int64_t("2023-05-01T08:00:00"), utc(2023, 5, 1, 8));
    EXPECT_EQ(PosixTime::date2int64_t("2023-05-01T08:00:00+08:00"), utc(2023, 5, 1, 8)) << "suffix ignored";
    EXPECT_EQ(PosixTime::date2int64_t("  2023-07-15"), utc(2023, 7, 15));
    EXPECT_EQ(PosixTime::date2int64_t("2023-07-15 trailing"), utc(2023, 7, 15));
    // Text without a full date gives 0, which int64_t2date turns into an empty text again.
    EXPECT_EQ(PosixTime::date2int64_t(""), 0);
    EXPECT_EQ(PosixTime::date2int64_t("May 1"), 0);
    EXPECT_EQ(PosixTime::date2int64_t("2023-05"), 0);
    // The list holds a leap day and the two days of 2023 on which the Central European zone
    // changes its clocks.
    for (const char *date : {"2023-05-01", "2024-02-29", "1999-12-31", "2023-03-26", "2023-10-29"})
        EXPECT_EQ(PosixTime::int64_t2date(PosixTime::date2int64_t(date)), date);
}

TEST_P(PosixTimeTest, ParsesAsn1TimesAsUtc)
{
    const long long expected = utc(2023, 5, 1, 8, 30);
    EXPECT_EQ(PosixTime::parseUtcTimeToTimestamp("20230501083000Z"), expected);
    EXPECT_EQ(PosixTime::parseUtcTimeToTimestamp("  20230501083000  "), expected);
    EXPECT_EQ(PosixTime::parseUtcTimeToTimestamp("2023-05-01 08:30:00"), expected);
    EXPECT_EQ(PosixTime::parseUtcTimeToTimestamp("230501083000Z"), expected);
    EXPECT_EQ(PosixTime::parseUtcTimeToTimestamp("230501083000"), expected);
    // Two-digit years split into centuries: 49 is read as 2049, but 70 as 1970 and 99 as 1999.
    EXPECT_EQ(PosixTime::parseUtcTimeToTimestamp("491231235959Z"), utc(2049, 12, 31, 23, 59, 59));
    EXPECT_EQ(PosixTime::parseUtcTimeToTimestamp("700101000000Z"), 0);
    EXPECT_EQ(PosixTime::parseUtcTimeToTimestamp("991231235959Z"), utc(1999, 12, 31, 23, 59, 59));
    // A certificate valid until a future date keeps that date.
    EXPECT_EQ(PosixTime::parseUtcTimeToTimestamp("20991231235959Z"), utc(2099, 12, 31, 23, 59, 59));

    // Failure is -1 here, since 0 is a valid result. Among the cases are 13 digits, month 13, hour
    // 25, two blanks between date and time, and a full-width digit.
    for (const char *bad : {"", "2023050108300", "20230501083000z", "20231301083000Z", "20230501250000Z",
                            "2023-05-01T08:30:00", "2023-05-01  08:30:00", "19691231235959Z", "２0230501083000Z"})
        EXPECT_EQ(PosixTime::parseUtcTimeToTimestamp(QString::fromUtf8(bad)), -1) << bad;
}

// POSIX counts these offsets westwards: CST-8 is eight hours east of UTC, EST5 five hours west.
INSTANTIATE_TEST_SUITE_P(Zones, PosixTimeTest,
                         ::testing::Values("CST-8", "CET-1CEST,M3.5.0,M10.5.0/3", "EST5EDT,M3.2.0,M11.1.0", "UTC0"));

TEST(GeneralizedTime, FormatsForReading)
{
    // Only the layout changes: a fraction is kept, a lone point is dropped, and a suffix such as
    // +0800 goes without shifting the hour. Text too short for a date comes back as it is.
    const std::pair<const char *, const char *> cases[] = {
        {"20230501083000Z", "2023-05-01 08:30:00"},
        {"20230501083000.123Z", "2023-05-01 08:30:00.123"},
        {"202305010830Z", "2023-05-01 08:30"},
        {"20230501083000+0800", "2023-05-01 08:30:00"},
        {"20230501083000.Z", "2023-05-01 08:30:00"},
        {"2023", "2023"},
        {"", ""},
        {"abc", "abc"},
    };
    for (const auto &[input, expected] : cases)
        EXPECT_EQ(PosixTime::generalizedTime2String(input), expected) << input;
}

}  // namespace
