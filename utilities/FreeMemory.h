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

// Keeps the allocator to kArenas arenas; call it at start, before any thread. glibc gives each thread that
// meets another in malloc an arena of its own, up to eight for every core, and an arena keeps what was freed in
// it (what giveBack cannot hand back lies between chunks still in use): a program whose documents each draw on
// threads of their own then grows with every document opened and closed, a few megabytes a round of twenty,
// until all those arenas exist. Each thread's own cache of small chunks keeps most allocations off the arenas'
// locks. Does nothing where the allocator offers no way.
constexpr int kArenas = 4;
void limitArenas();

}  // namespace FreeMemory
