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

// Sets the allocator up for a program whose documents come and go. It runs before main in the program and in
// every benchmark (utilities/setup/AllocatorSetUp.cpp, an object of each of those executables, which defines
// it), so that a benchmark measures the allocator the program runs with.
//
// It keeps to one arena. glibc gives each thread that meets another in malloc an arena of its own, up to
// eight for every core, and malloc_trim hands back the free pages of every arena but never the free top of a
// thread's arena: after a round of documents each arena kept a different few megabytes (up to twice the
// largest chunk freed, which glibc's moving thresholds follow), so the same documents opened again left the
// program 2 to 12 MB larger, at random. With one arena giveBack hands back all that is free. Each thread's own
// cache of small chunks keeps most allocations off the arena's lock.
//
// glibc's own thresholds stay as they move: once a decoded picture of megabytes is freed, the next of its size
// is carved from the arena, not mapped afresh and faulted in page by page (fixing them at 2 MB made paging a
// picture document fault five times as often, and a PDF render at 150 dpi take three times the processor).
//
// Does nothing where the allocator offers no way.
constexpr int kArenas = 1;
void setUpAllocator();
// Whether setUpAllocator has run in this process.
bool allocatorSetUp();

}  // namespace FreeMemory
