#pragma once
// What the drivers that run beside the program on an X display share: launching it once more, ending it with
// SIGTERM and writing their "key=value" results.
#include <csignal>

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace marvane::test {

// Runs the program to its end (at most 60 s), in the working folder when one is given: its exit code, -100
// when it did not end, -200 when it crashed.
inline int launchAndWait(const QString &program, const QStringList &arguments, const QString &workingFolder = {})
{
    QProcess launch;
    if (!workingFolder.isEmpty())
        launch.setWorkingDirectory(workingFolder);
    launch.start(program, arguments);
    if (!launch.waitForFinished(60000))
        return -100;
    return launch.exitStatus() == QProcess::NormalExit ? launch.exitCode() : -200;
}

// Sends SIGTERM and waits (at most 30 s): the exit code, -1 when it did not end normally.
inline int terminateAndWait(QProcess &process)
{
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    const bool ended = process.waitForFinished(30000);
    return ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

inline void writeResults(const QString &folder, const QStringList &results)
{
    QFile file(folder + "/results.txt");
    if (file.open(QIODevice::WriteOnly))
        file.write(results.join('\n').toUtf8() + "\n");
}

}  // namespace marvane::test
