#pragma once
// What the logging kit has done so far in this process, for tests that count its work. Apart from NanoLog.h,
// which every file that logs includes.

namespace nanolog::detail {

// The write calls made to log files.
unsigned long long fileWrites();

}  // namespace nanolog::detail
