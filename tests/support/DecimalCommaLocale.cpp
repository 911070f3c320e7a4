/*
 * Switches the process to a comma-decimal locale for one object's lifetime, restoring both locale
 * settings afterwards.
 */
#include "DecimalCommaLocale.h"

#include <clocale>
#include <stdexcept>

namespace marvane::test {

DecimalCommaLocale::DecimalCommaLocale() : previousC_(std::setlocale(LC_ALL, nullptr))
{
    try {
        previousGlobal_ = std::locale::global(std::locale("de_DE.UTF-8"));  // sets the C locale too
        installed_ = true;
    } catch (const std::runtime_error &) {
        installed_ = false;
    }
}

DecimalCommaLocale::~DecimalCommaLocale()
{
    if (!installed_)
        return;
    std::locale::global(previousGlobal_);
    // Comes last, since installing a named C++ locale overwrites the C locale.
    std::setlocale(LC_ALL, previousC_.c_str());
}

}  // namespace marvane::test
