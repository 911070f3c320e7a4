/*
 * Holds a duration as one signed 64-bit count of seconds, on which all arithmetic and comparisons
 * work directly. Days, hours, minutes and seconds are derived on request by integer division, so
 * nothing has to be normalised after a change.
 */
#pragma once
// A signed span of whole seconds. The parts truncate towards zero and keep the sign of the span
// (-90 seconds: 0 days, -1 as total minutes, -30 as seconds).

#include <cstdint>

class CTimeSpan {
public:
    CTimeSpan() = default;
    // Not explicit, so a plain number of seconds can stand where a span is expected, as in span >
    // 60.
    CTimeSpan(int64_t seconds) : seconds_(seconds) {}
    // Hours and minutes are widened before multiplying; 600000 hours make 2160000000 seconds, too
    // many for a 32-bit int.
    CTimeSpan(int64_t days, int hours, int minutes, int seconds)
        : seconds_(days * 86400 + int64_t(hours) * 3600 + int64_t(minutes) * 60 + seconds)
    {
    }

    int64_t GetTotalSeconds() const { return seconds_; }
    int64_t GetDays() const { return seconds_ / 86400; }
    int64_t GetTotalHours() const { return seconds_ / 3600; }
    // Hours left after whole days: 90061 seconds are 25 total hours less 24, so 1.
    int64_t GetHours() const { return seconds_ / 3600 - (seconds_ / 86400) * 24; }
    int64_t GetTotalMinutes() const { return seconds_ / 60; }
    int64_t GetMinutes() const { return seconds_ / 60 - (seconds_ / 3600) * 60; }
    int64_t GetSeconds() const { return seconds_ % 60; }

    CTimeSpan operator+(CTimeSpan other) const { return CTimeSpan(seconds_ + other.seconds_); }
    CTimeSpan operator-(CTimeSpan other) const { return CTimeSpan(seconds_ - other.seconds_); }
    CTimeSpan &operator+=(CTimeSpan other) { seconds_ += other.seconds_; return *this; }
    CTimeSpan &operator-=(CTimeSpan other) { seconds_ -= other.seconds_; return *this; }
    bool operator==(CTimeSpan other) const { return seconds_ == other.seconds_; }
    bool operator!=(CTimeSpan other) const { return seconds_ != other.seconds_; }
    bool operator<(CTimeSpan other) const { return seconds_ < other.seconds_; }
    bool operator>(CTimeSpan other) const { return seconds_ > other.seconds_; }
    bool operator<=(CTimeSpan other) const { return seconds_ <= other.seconds_; }
    bool operator>=(CTimeSpan other) const { return seconds_ >= other.seconds_; }

private:
    int64_t seconds_ = 0;
};
