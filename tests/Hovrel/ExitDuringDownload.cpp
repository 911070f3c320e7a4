// A program that leaves while libhovrel is still downloading: the library's exit handler releases the
// controller (stopping the download and waiting for its callbacks). Used by ExitTest.
//   hovrel_exit_during_download <rule URL>
// Prints "progress" at the first progress report and "finish" should the finish callback come; exits 0.

#include "Exports.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

std::atomic<bool> g_progress{false};

unsigned long onProgress(double, double)
{
    if (!g_progress.exchange(true)) {
        std::puts("progress");
        std::fflush(stdout);
    }
    return 0;
}

void onFinish()
{
    std::puts("finish");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc < 2)
        return 2;
    const std::string url = argv[1];
    const std::wstring wideUrl(url.begin(), url.end());
    CreateSubject(wideUrl.c_str(), 1);
    AppendVersion(L"1.1.7.1952");
    bool silent = false;
    if (IsNeedToBeUpdated(&silent) != 1)
        return 3;
    SetUpdateWndOnFinish(&onFinish);
    SetDownExeFile(&onProgress, 0);
    for (int i = 0; i < 2000 && !g_progress; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return g_progress ? 0 : 4;
}
