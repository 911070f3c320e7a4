#pragma once

#include <QString>

class QSvgRenderer;

namespace skin {

// The one form of the warning for a skin picture that does not load (the path follows). Every control of
// the kit loads its pictures through load(), so a missing or broken skin always shows in the log this way
// and the GUI test main fails the running test on it.
inline constexpr char kNotLoadedPrefix[] = "skin not loaded: ";

// Loads the SVG at path into the renderer. An empty path empties the renderer quietly (no picture wanted);
// a path that does not give a valid picture empties it too and writes the warning above. True when valid.
bool load(QSvgRenderer &renderer, const QString &path);

}  // namespace skin
