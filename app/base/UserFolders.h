#pragma once
// The folders that belong to the user running the program (XDG base directories). Settings and logs live
// there, never beside the program: an installed program cannot write its own folder, and every user of the
// machine would share (and read) what one user left there.

#include <QString>

namespace userfolders {

// "$XDG_CONFIG_HOME/Marvane" ("~/.config/Marvane" without the variable).
QString settingsFolder();
// "$XDG_STATE_HOME/Marvane" ("~/.local/state/Marvane"); a relative XDG_STATE_HOME is ignored, as the XDG rules
// say.
QString stateFolder();
// "$XDG_CACHE_HOME/Marvane/logs": where the logs go when the state folder cannot be made.
QString cacheLogFolder();

// Makes the folder (and its parents) when missing, closed to other users when this call made it; false when
// it is not a folder we can write in.
bool ensurePrivateFolder(const QString &folder);

}  // namespace userfolders
