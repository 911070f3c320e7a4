#pragma once
// Starting and stopping the OFD engine's process-wide services. The program calls initOFD once at start-up,
// after logging has started and before any document opens, and releseOFD once at shut-down, after the
// last document has closed. Both run on the GUI thread.

namespace ofd::start {

// How long an idle thread of Qt's global pool waits for work before it ends, from initOFD on.
constexpr int kPoolThreadIdleMs = 3000;

// Names the system's time zone in the environment when nothing does (localzone::nameSystemZone), loads the
// cryptographic providers the seal checks need (a missing legacy provider is logged, not fatal) and the map of
// installed font families, and lets idle pool threads end after kPoolThreadIdleMs. Always true: documents open
// and render without either.
bool initOFD();

// Deletes the glyph fonts of the pool threads that drew for other threads (those threads end) and of the
// calling thread, and unloads the cryptographic providers. The font map stays; both services are deleted at
// process exit. Documents can still be read afterwards, but seal checks have no providers until the next start.
// Work still running on Qt's pool (a seal picture being drawn) is waited for up to `waitMs` (-1: no limit);
// when some is left after that, nothing is released under it and the answer is false.
bool releseOFD(int waitMs = -1);

}  // namespace ofd::start
