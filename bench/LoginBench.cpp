// The web login dialog's start: from building the dialog to its page's loadFinished, against the web service
// stand-in on the loopback, offscreen. The first dialog of a process loads the web engine module (found beside
// this program) and starts the engine; the second finds it running. Prints both (goal: the second under half the first).
//
//   build/test/bin/login_bench [runs]      (runs: later dialogs after the first, default 5; median printed)
#include <algorithm>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "AccountSettings.h"
#include "BenchSupport.h"
#include "KitFonts.h"
#include "MarvaneResources.h"
#include "WebPageView.h"
#include "WebLoginDlg.h"
#include "WebServiceStandIn.h"

namespace {

// Milliseconds from the dialog's construction to its first finished page load; -1 when none came in 30 s.
double openOnce()
{
    QElapsedTimer clock;
    clock.start();
    WebLoginDlg dialog;
    if (!dialog.webView()) {
        std::fprintf(stderr, "no web view: the web engine module did not load\n");
        return -1;
    }
    QSignalSpy loaded(dialog.webView()->widget(), SIGNAL(loadFinished(bool)));
    if (!loaded.wait(30000))
        return -1;
    const double ms = clock.nsecsElapsed() / 1e6;
    if (!loaded.first().first().toBool())
        std::fprintf(stderr, "the login page did not load\n");
    return ms;
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The web engine refuses its sandbox as root.
    if (qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    // Login files go to a home of the benchmark's own.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qunsetenv("XDG_DATA_HOME");
    QApplication app(argc, argv);
    initMarvaneResources();
    installKitFontSubstitutions();
    qInstallMessageHandler(bench::quietDebug);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;

    marvane::test::WebServiceStandIn service;
    business::AccountSettings settings = business::AccountSettings::defaults();
    settings.webServiceUrl = service.baseUrl();
    business::AccountSettings::set(settings);

    const double first = openOnce();
    std::vector<double> later;
    for (int i = 0; i < runs; ++i)
        later.push_back(openOnce());
    const double second = later.front();
    std::printf("login dialog to loadFinished (offscreen, loopback stand-in)\n");
    std::printf("  first in the process  %8.1f ms\n", first);
    std::printf("  second                %8.1f ms  (%.2f of the first; goal under 0.5: %s)\n", second,
                second / first, second >= 0 && first > 0 && second < first / 2 ? "ok" : "NOT MET");
    std::printf("  later, median of %d    %8.1f ms\n", runs, bench::median(later));
    return first < 0 || second < 0 ? 1 : 0;
}
