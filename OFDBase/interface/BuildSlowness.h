#pragma once

namespace ofd {

// A sanitizer build does the same work several times slower: the processor-time limits of the engines'
// operations are that much longer in it, so that a page or a check a release build finishes well within its
// limit is not cut short under the sanitizer.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
inline constexpr double kBuildSlowness = 10;
#else
inline constexpr double kBuildSlowness = 1;
#endif

}  // namespace ofd
