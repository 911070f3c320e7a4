#pragma once
// Memory the process has freed but the C library's allocator still holds.

namespace FreeMemory {

// Hands the allocator's free pages (of every thread's arena) back to the system where the allocator can,
// and the large-page blocks kept for reuse; true when the allocator gave some back. A large piece of work
// done once (a print job) otherwise leaves the process holding what it needed until it ends. Does nothing
// where the allocator offers no way.
bool giveBack();
// The give-backs made so far, in the process and on the calling thread (where they run is the asker's choice:
// after a long document one takes some tens of milliseconds).
unsigned long givenBack();
unsigned long givenBackOnThisThread();

// Sets the allocator up for a program whose documents come and go; call it at start, before any thread.
//
// It keeps to kArenas arenas. glibc gives each thread that meets another in malloc an arena of its own, up to
// eight for every core, and an arena keeps what was freed in it (what giveBack cannot hand back lies between
// chunks still in use): a program whose documents each draw on threads of their own then grows with every
// document opened and closed, a few megabytes a round of twenty, until all those arenas exist. Each thread's
// own cache of small chunks keeps most allocations off the arenas' locks.
//
// And it fixes the sizes at which memory goes straight back to the system (kLargeChunkBytes): a chunk that
// large is mapped on its own and unmapped when freed, and an arena's free top that large is handed back as
// it grows. glibc otherwise raises both, up to 32 and 64 MB, each time a large mapped chunk is freed (a
// decoded picture, a page's content), and malloc_trim never shrinks the top of a thread's arena: after a
// round of documents each arena kept a different few megabytes, so the same documents opened again left
// the program 2 to 12 MB larger than before, at random.
//
// Does nothing where the allocator offers no way.
constexpr int kArenas = 4;
constexpr int kLargeChunkBytes = 2 << 20;
void setUpAllocator();

}  // namespace FreeMemory
