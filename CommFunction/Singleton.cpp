/*
 * Prints the failed singleton assertion to stderr, flushes it and aborts the process.
 */
#include "Singleton.h"

#include <cstdio>

namespace singleton_detail {

void instanceAssertionFailed()
{
    std::fprintf(stderr, "Singleton: getInstance: Assertion `m_instance != NULL' failed.\n");
    std::fflush(stderr);
    std::abort();
}

}  // namespace singleton_detail
