#pragma once
// What the OFD benchmarks share: the corpus (BenchCorpus.h), the peak resident memory and page sizes in
// pixels.

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>

#include <QSize>
#include <QSizeF>
#include <QString>

#include "BenchCorpus.h"

namespace bench {

// The process's peak resident memory in KiB (VmHWM), and its reset where the kernel allows it.
inline long peakResidentKiB()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmHWM:", 0) == 0)
            return std::strtol(line.c_str() + 6, nullptr, 10);
    }
    return -1;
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

}  // namespace bench
