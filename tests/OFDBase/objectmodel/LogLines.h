#pragma once
// The log lines the object model writes, read back from the logging kit's file.

#include <string>

namespace marvane::test {

// The lines logged since the previous call. The logging kit starts on first use, once per process, in a
// temporary folder that lives until exit.
std::string newLogLines();

}  // namespace marvane::test
