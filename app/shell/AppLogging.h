#pragma once
// The program's log: files in the user's state folder, and Qt's messages routed into them. Debug output never
// reaches standard error; it is written to the log at DEBUG level, which is skipped unless the environment
// variable MARVANE_LOG_LEVEL is "debug". Warnings and errors go to the log and to standard error.

#include <QString>

namespace applog {

// Starts the log files "Applog.<n>.txt" (1 MiB each, at most kMaxFiles kept) in the user's state folder, or in
// the cache folder when that one cannot be made. The folder used; empty when neither could be made (the
// program then runs without log files).
QString start();
// The same in a given folder (made when missing).
QString start(const QString &folder);

inline constexpr unsigned kRollMiB = 1;
inline constexpr unsigned kMaxFiles = 5;

// Installs the handler that routes Qt's messages as said above; the handler found installed before it is
// kept for standard error. Also applies MARVANE_LOG_LEVEL ("debug", "info", "warn", "crit").
void routeQtMessages();

}  // namespace applog
