#pragma once
// A process-wide value (a function, or a struct of functions) that a higher folder installs at start and a
// lower folder calls: how a folder reaches up without including the folder above it. Tests install fakes the
// same way. Each seam names its own tag type, so two seams of one signature never share a value:
//
//     using InstalledPrompt = InstalledHook<struct PasswordPromptTag, Engineer::PasswordPrompt>;
//     InstalledPrompt::install(prompt);              // at start, or in a test
//     if (const auto &prompt = InstalledPrompt::get())
//         prompt(...);                               // nothing installed: the caller's own default
//
// The value lives in a function-local static, so it is made on first use whichever start-up code comes first.

#include <utility>

template <typename Tag, typename Value>
class InstalledHook {
public:
    InstalledHook() = delete;

    // Replaces the installed value; an empty one removes it.
    static void install(Value value) { slot() = std::move(value); }
    // The installed value; empty while none is installed.
    static const Value &get() { return slot(); }
    static bool installed() { return bool(slot()); }

private:
    static Value &slot()
    {
        static Value value;
        return value;
    }
};
