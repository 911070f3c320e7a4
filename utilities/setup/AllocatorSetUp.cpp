// The allocator's set-up, made before main in the program and in every benchmark: this file is an object of
// each of those executables (CMake's marvane_sets_up_allocator), so that what a benchmark measures is what the
// program does, and none can leave it out.
#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#include "FreeMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace FreeMemory {

namespace {

bool g_setUp = false;

}  // namespace

void setUpAllocator()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, kArenas);
#endif
    g_setUp = true;
}

bool allocatorSetUp()
{
    return g_setUp;
}

namespace {

// Before main, and so before any thread starts.
const bool g_setUpBeforeMain = (setUpAllocator(), true);

}  // namespace

}  // namespace FreeMemory
