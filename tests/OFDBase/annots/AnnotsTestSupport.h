#pragma once
// Reading parts of the real documents, and the seconds of a UTC date, for the annotation tests.

#include <string>

namespace annotstest {

// The bytes of one entry of a corpus package ("ofd/annotations.ofd"); empty when it is missing.
std::string corpusEntry(const char *package, const std::string &entry);

// Seconds since the epoch of a UTC date and time.
unsigned long long utcSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

}  // namespace annotstest
