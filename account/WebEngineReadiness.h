#pragma once
// Whether an embedded web page can start in this process. The web engine ends the whole process when it
// cannot start (run as root with its sandbox on, or without its helper program), and every open tab goes
// with it; so callers ask first and explain to the user instead.

#include <QString>

namespace WebEngineReadiness {

// What the answer depends on; read from the running process by problem().
struct Conditions {
    bool runsAsRoot = false;
    bool sandboxSwitchedOff = false;  // QTWEBENGINE_DISABLE_SANDBOX set, or --no-sandbox among the engine's flags
    QString helperProgram;            // the engine's helper process that must exist
};

Conditions current();

// Why no web page can start under these conditions, as a sentence for the user; empty when one can.
QString problem(const Conditions &conditions);
inline QString problem() { return problem(current()); }

}  // namespace WebEngineReadiness
