#pragma once
// The bytes the DER readers allocate on this thread, counted as they allocate them: the bytes each allocation
// asks for, as the allocator sizes its chunk (a header of 8 bytes, rounded up to 16, at least 32). A parse kept
// for later (a signed value's) is weighed by what the count grew by across it: everything it copied, whether
// it keeps it or not.

#include <cstddef>
#include <cstdint>

namespace ofd::parsedbytes {

// One allocation of `bytes`.
void add(std::size_t bytes);
// What has been counted on this thread so far.
std::uint64_t onThisThread();

}  // namespace ofd::parsedbytes
