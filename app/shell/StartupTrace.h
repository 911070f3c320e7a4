#pragma once
// Start-up timings for profiling: with MARVANE_STARTUP_TRACE set, each mark prints
// "startup <ms> ms: <what>" to standard error, counted from the moment the process was created (so the
// loading of the program and its libraries is included). Without the variable a mark costs one flag test.
class QWidget;

namespace startup {

void mark(const char *what);

// Marks the first time `window` has been painted and its picture handed to the screen.
void markFirstPaint(QWidget *window);

}  // namespace startup
