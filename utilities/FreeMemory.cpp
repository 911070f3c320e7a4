/*
 * Gives freed memory back to the system, first the kept large-page blocks and then glibc's free
 * heap pages, and counts the calls.
 */
#include "FreeMemory.h"

#include <atomic>
#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#include "LargePages.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace FreeMemory {

namespace {

std::atomic<unsigned long> g_givenBack{0};
thread_local unsigned long t_givenBack = 0;

}  // namespace

bool giveBack()
{
    largepages::dropKept();
#if defined(__GLIBC__)
    const bool gave = malloc_trim(0) == 1;
#else
    const bool gave = false;
#endif
    // Both counters count calls, so they rise even when the allocator gave nothing back.
    ++t_givenBack;
    ++g_givenBack;
    return gave;
}

unsigned long givenBack()
{
    return g_givenBack.load();
}

unsigned long givenBackOnThisThread()
{
    return t_givenBack;
}

}  // namespace FreeMemory
