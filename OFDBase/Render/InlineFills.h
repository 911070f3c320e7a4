#pragma once
// Drawing on a thread of Qt's global thread pool. Qt's raster painter splits every fill of about a hundred spans
// or more (an antialiased line a few millimetres long is one) into pieces for that pool's threads and waits for
// them, unless the drawing thread is one of the pool's own. On a page of many small paths the hand-offs and
// wake-ups cost many times the fills themselves, and more the busier the machine. A render handed to a pool
// thread once draws every fill inline, with the same pixels.
//
// Each calling thread keeps one pool thread for its renders while it renders (until it has been idle a while,
// or ends), so that the glyph fonts that thread made serve its later renders too.

#include <functional>

namespace ofd {

class InlineFills {
public:
    // Runs the work on the calling thread's pool thread and returns once it has run (an exception it throws is
    // thrown again here). It runs on the calling thread itself when that is a pool thread already, or when the
    // pool has at most one thread left: Qt's own parallel fills (the window's among them) must find one free.
    static void run(const std::function<void()> &work);
    // Sends every calling thread's pool thread back to the pool once its render in progress is done (the
    // engine's stop; a later run takes a pool thread again). Returns at once.
    static void stopServing();
    // How long a calling thread's pool thread waits for its next render before it goes back to the pool.
    static constexpr int kIdleMilliseconds = 30000;
};

}  // namespace ofd
