#pragma once
// What the OFD benchmarks share: the corpus (BenchCorpus.h), the peak resident memory and page sizes in
// pixels.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <QMessageLogContext>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QtGlobal>

#include "BenchCorpus.h"

namespace bench {

// A memory figure of /proc/self/status in KiB (the field's name with its colon, "VmHWM:"); -1 when absent.
inline long statusKiB(const std::string &field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + field.size(), nullptr, 10);
    }
    return -1;
}

// The process's peak resident memory in KiB (VmHWM), and its reset where the kernel allows it.
inline long peakResidentKiB()
{
    return statusKiB("VmHWM:");
}

// The process's resident memory now, in KiB.
inline long residentKiB()
{
    return statusKiB("VmRSS:");
}

inline void resetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

inline QSize pixelsAt(const QSizeF &millimetres, int dpi)
{
    return QSize(std::max(1, qRound(millimetres.width() / 25.4 * dpi)),
                 std::max(1, qRound(millimetres.height() / 25.4 * dpi)));
}

// The middle of the figures, the mean of the two middle ones for an even count (-1 for none).
template <typename T>
double median(std::vector<T> values)
{
    if (values.empty())
        return -1;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? double(values[n / 2]) : (double(values[n / 2 - 1]) + double(values[n / 2])) / 2.0;
}

// A message handler that drops the engines' debug and info lines, so that the figures stay readable.
inline void quietDebug(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

}  // namespace bench
