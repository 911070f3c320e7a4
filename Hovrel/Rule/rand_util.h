#pragma once
// Random numbers from one process-wide Mersenne Twister seeded once from /dev/urandom. The generator has
// no lock: draws must not overlap in time (the update decision and the choice of a download URL follow
// one another).

#include <cstdint>
#include <functional>

namespace base {

uint32_t RandUint32();
// Two 32-bit draws, the first as the high half.
uint64_t RandUint64();
// Uniform from min to max, both included; min greater than max answers min (no draw).
int RandInt(int min, int max);
// Uniform below range (0 for a range of 0).
uint64_t RandGenerator(uint64_t range);

// Replaces the source of 32-bit draws (an empty function restores the generator). For tests.
void SetRandUint32SourceForTesting(std::function<uint32_t()> source);

}  // namespace base
