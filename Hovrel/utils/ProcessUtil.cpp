/*
 * Answers questions about processes and time from system calls and the process table, and starts
 * programs through QProcess. Both look-ups take the process folder from ProbeRoots::current(), so
 * a test override reaches them too. shellExecute has three ways: an elevated start through pkexec,
 * a detached start, and a start that is waited for.
 */
#include "utils/ProcessUtil.h"

#include "utils/ProbeRoots.h"
#include "utils/ProcTable.h"

#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <algorithm>
#include <ctime>
#include <sys/syscall.h>
#include <unistd.h>

unsigned long ProcessUtil::GetCurrentProcessId()
{
    return static_cast<unsigned long>(::getpid());
}

unsigned long ProcessUtil::GetCurrentThreadId()
{
    return static_cast<unsigned long>(::syscall(SYS_gettid));
}

int ProcessUtil::MySleep(unsigned long milliseconds)
{
    // 1500 ms becomes 1 s and 500000000 ns, because nanosleep refuses a nanosecond part of a full
    // second or more.
    timespec wanted{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1000000L};
    timespec left{};
    // A signal can end the sleep early. The remaining time is then in left, and only that is slept
    // next.
    while (::nanosleep(&wanted, &left) != 0)
        wanted = left;
    return 0;
}

uint64_t ProcessUtil::GetTickCount()
{
    timespec now{};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<uint64_t>(now.tv_sec) * 1000u + static_cast<uint64_t>(now.tv_nsec) / 1000000u;
}

unsigned long ProcessUtil::GetProcessExePath(unsigned long pid, wchar_t *buffer, unsigned long bufferSize)
{
    if (buffer == nullptr || bufferSize == 0)
        return 0;
    const QString path = proctable::executableLink(ProbeRoots::current().procDir, static_cast<qint64>(pid));
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || !info.isExecutable())
        return 0;
    const std::wstring wide = path.toStdWString();
    // One place is kept for the zero, which wide.copy does not write: a bufferSize of 10 takes at
    // most 9 characters, and a longer path is cut.
    const size_t count = std::min<size_t>(wide.size(), bufferSize - 1);
    wide.copy(buffer, count);
    buffer[count] = L'\0';
    return static_cast<unsigned long>(count);
}

unsigned long ProcessUtil::GetProcessIDOfName(const char *name)
{
    if (name == nullptr || *name == '\0')
        return 0;
    const QString wanted = QString::fromLocal8Bit(name);
    const QString procDir = ProbeRoots::current().procDir;
    for (qint64 pid : proctable::processIds(procDir)) {
        // The ids ascend, so after the first one beyond 32 bits the others are too large as well.
        if (pid > 0xFFFFFFFFLL)
            break;
        if (proctable::commandLine(procDir, pid).join(QLatin1Char(' ')).contains(wanted))
            return static_cast<unsigned long>(pid);
    }
    return 0;
}

bool ProcessUtil::shellExecute(const std::wstring &path, const std::wstring &parameters, bool wait,
                               bool waitAlso, bool elevate)
{
    QString program = QString::fromStdWString(path);
    QStringList arguments = QString::fromStdWString(parameters).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (elevate) {
        arguments.prepend(program);
        QProcess process;
        process.start(QStringLiteral("pkexec"), arguments);
        if (!process.waitForStarted(-1))
            return false;
        process.waitForFinished(-1);
        return true;
    }
    // A detached program runs on by itself, whereas destroying a QProcess object kills a child
    // that is still running.
    if (!wait && !waitAlso)
        return QProcess::startDetached(program, arguments);
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(-1))
        return false;
    // NormalExit only means that the program did not crash; a non-zero exit code still answers
    // true.
    return process.waitForFinished(-1) && process.exitStatus() == QProcess::NormalExit;
}
