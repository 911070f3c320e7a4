#pragma once
// What the benchmarks of the real program on an X display share: running themselves under xvfb-run when
// there is no display, and a start of the program that finds nothing of an earlier one; the median of their
// runs is BenchSupport.h's.
#include <csignal>

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include "BenchSupport.h"

namespace bench {

// Without a display: runs this program again under `xvfb-run -a` on a 1600 x 1000 screen and gives its exit
// code. With one: -1, and the caller goes on (the X platform, not offscreen).
inline int runUnderXvfbWithoutDisplay(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY")) {
        qunsetenv("QT_QPA_PLATFORM");
        return -1;
    }
    QStringList arguments{"-a", "-s", "-screen 0 1600x1000x24", QString::fromLocal8Bit(argv[0])};
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    qunsetenv("QT_QPA_PLATFORM");
    return QProcess::execute("xvfb-run", arguments);
}

// A fresh HOME and XDG_RUNTIME_DIR for one start: no settings, history, log or running instance of an earlier
// start is found (the XDG folders the caller's environment may set are moved into the fresh home too). Kept
// while the program runs.
struct FreshStart {
    QTemporaryDir home, runtime;

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home.path());
        env.insert("XDG_RUNTIME_DIR", runtime.path());
        env.insert("XDG_CONFIG_HOME", home.filePath(".config"));
        env.insert("XDG_CACHE_HOME", home.filePath(".cache"));
        env.insert("XDG_DATA_HOME", home.filePath(".local/share"));
        env.insert("XDG_STATE_HOME", stateHome());
        return env;
    }
    // Where the program keeps its log files in this start ("Marvane/Applog.<n>.txt" inside).
    QString stateHome() const { return home.filePath(".local/state"); }
};

// Ends a started program as a desktop session would and waits for it.
inline void terminate(QProcess &program)
{
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    program.waitForFinished(30000);
}

}  // namespace bench
