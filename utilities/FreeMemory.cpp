#include "FreeMemory.h"

#include <cstdlib>  // defines __GLIBC__ where the C library is glibc

#include "LargePages.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace FreeMemory {

bool giveBack()
{
    largepages::dropKept();
#if defined(__GLIBC__)
    return malloc_trim(0) == 1;
#else
    return false;
#endif
}

void limitArenas()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, kArenas);
#endif
}

}  // namespace FreeMemory
