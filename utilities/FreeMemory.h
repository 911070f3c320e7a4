#pragma once
// Memory the process has freed but the C library's allocator still holds.

namespace FreeMemory {

// Hands the allocator's free pages (of every thread's arena) back to the system where the allocator can,
// and the large-page blocks kept for reuse; true when the allocator gave some back. A large piece of work
// done once (a print job) otherwise leaves the process holding what it needed until it ends. Does nothing
// where the allocator offers no way.
bool giveBack();

}  // namespace FreeMemory
