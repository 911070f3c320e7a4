#pragma once
// Small facts about the running program.

#include <cstdint>

namespace Utilities {

// The calling thread's POSIX thread identifier (pthread_self), as an integer of pointer width.
std::uintptr_t getCurrentThreadID();

}  // namespace Utilities
