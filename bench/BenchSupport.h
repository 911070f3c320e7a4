#pragma once
// What the OFD benchmarks share: the corpus (BenchCorpus.h), the peak resident memory and page sizes in
// pixels.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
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
// Processor time of the calling thread, in milliseconds.
inline double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
}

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

// A one-page A4 PDF drawing the content stream (its own units and operators).
inline std::string onePagePdf(const std::string &content)
{
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595.28 841.89] /Contents 4 0 R /Resources << >> >>",
        "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        char line[32];
        std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
        pdf += line;
    }
    return pdf + "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
}

}  // namespace bench
