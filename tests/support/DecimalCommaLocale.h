#pragma once

#include <locale>
#include <string>

namespace marvane::test {

// While alive, the process's C and C++ locales are de_DE.UTF-8, whose decimal point is a comma (strtod
// reads "10.5" as 10); the earlier ones come back at destruction. installed() is false when the system
// lacks that locale (scripts/setup-deps generates it); nothing changes then.
class DecimalCommaLocale {
public:
    DecimalCommaLocale();
    ~DecimalCommaLocale();
    DecimalCommaLocale(const DecimalCommaLocale &) = delete;
    DecimalCommaLocale &operator=(const DecimalCommaLocale &) = delete;

    bool installed() const { return installed_; }

private:
    std::locale previousGlobal_;
    std::string previousC_;
    bool installed_ = false;
};

}  // namespace marvane::test
