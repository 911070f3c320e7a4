/*
 * Gives callers the current thread's pthread identifier as a plain integer.
 */
#include "Utilities.h"

#include <pthread.h>

namespace Utilities {

std::uintptr_t getCurrentThreadID()
{
    return static_cast<std::uintptr_t>(pthread_self());
}

}  // namespace Utilities
