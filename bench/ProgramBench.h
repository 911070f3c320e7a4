#pragma once
// What the benchmarks of the real program on an X display share: running themselves under xvfb-run when
// there is no display; the median of their runs is BenchSupport.h's.
#include <QProcess>
#include <QStringList>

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

}  // namespace bench
