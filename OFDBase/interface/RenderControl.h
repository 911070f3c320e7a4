#pragma once

#include <atomic>

namespace ofd {

// The caller's hold on one page render while it runs. The caller asks it to stop (from any thread) when the
// page is no longer wanted: its tab closes, it scrolls out of reach, the zoom changes, the program quits. The
// engine checks the request as it draws and says whether it drew the whole page: a page whose work or memory
// budget ran out is drawn in part and marked incomplete. One control serves one render.
class RenderControl {
public:
    // Asks the render to stop at its next check; callable from any thread, any number of times.
    void abort() { aborted.store(true, std::memory_order_relaxed); }
    bool isAborted() const { return aborted.load(std::memory_order_relaxed); }

    // Set by the engine when part of the page was left undrawn: a budget ran out, or a part the page names (its
    // content, a picture, a template page) could not be read.
    void markIncomplete() { incomplete.store(true, std::memory_order_relaxed); }
    bool isIncomplete() const { return incomplete.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> aborted{false};
    std::atomic<bool> incomplete{false};
};

}  // namespace ofd
