#pragma once

#include <memory>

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

// The picture at path for a control to draw; never null. A picture of the program's resources (a path
// starting ":/") is parsed once and shared by every control that shows it: a document tab makes hundreds of
// buttons from a few dozen skins, and parsing each again was most of the cost of a new tab. Other paths
// (files, which may change) are read afresh each time. Empty path: an empty renderer, quietly; a path that
// does not load: an empty renderer and the warning above, at every request. GUI thread only; the shared
// pictures are let go when the application object goes.
std::shared_ptr<QSvgRenderer> shared(const QString &path);

}  // namespace skin
