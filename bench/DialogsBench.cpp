// Construction to first paint of each document dialog: from the constructor call until the dialog's window
// has painted once after show(), median of 20 runs (the dialog is destroyed between runs). The properties
// dialog reads ofd/eleven_pages_font.ofd of the corpus through the document facade, opened once before.
// Goal: under 50 ms each.
//
//   build/test/bin/dialogs_bench
//
// It runs on the offscreen platform unless QT_QPA_PLATFORM says otherwise.
#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QWidget>

#include "AboutDlg.h"
#include "BenchCorpus.h"
#include "DocPropertiesDlg.h"
#include "DownloadProgressDlg.h"
#include "Engineer.h"
#include "KitFonts.h"
#include "MarvaneResources.h"
#include "PasswordDialogs.h"
#include "PasswordInputDlg.h"
#include "PreferencesDlg.h"
#include "ProfileService.h"

namespace {

constexpr int kRuns = 20;
constexpr double kGoalMs = 50;

// Notes the first paint of the watched window or of anything inside it.
class FirstPaint : public QObject {
public:
    QWidget *window = nullptr;
    bool painted = false;
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && window && object->isWidgetType()) {
            auto *widget = static_cast<QWidget *>(object);
            if (widget == window || window->isAncestorOf(widget))
                painted = true;
        }
        return false;
    }
};

// The engines and the offscreen platform chatter on every run; only real failures reach the terminal.
void quietMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qPrintable(message));
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qInstallMessageHandler(quietMessages);
    QApplication app(argc, argv);
    initMarvaneResources();
    installKitFontSubstitutions();
    AboutDlg::registerSettings();

    const QString ofd = corpusFile("ofd/eleven_pages_font.ofd");
    std::shared_ptr<Engineer> engineer = Engineer::makeEngineer(ofd);
    if (!engineer)
        std::fprintf(stderr, "cannot open %s: the properties dialog is measured without a document\n", qPrintable(ofd));

    using Make = std::function<QWidget *()>;
    const std::vector<std::pair<const char *, Make>> dialogs{
        {"DocPropertiesDlg (eleven_pages_font.ofd)", [&] { return new DocPropertiesDlg(engineer.get()); }},
        {"PreferencesDlg", [] { return new PreferencesDlg; }},
        {"AboutDlg", [] { return new AboutDlg; }},
        {"DownloadProgressDlg", [] { return new DownloadProgressDlg; }},
        {"PasswordInputDlg", [] { return new PasswordInputDlg; }},
        {"DocDRMEncryptDlg", [] { return new DocDRMEncryptDlg; }},
        {"DocEncryptDlg", [] { return new DocEncryptDlg; }},
        {"UnlockDocPasswordDlg", [] { return new UnlockDocPasswordDlg; }},
        {"UserManuallySignsDlg", [] { return new UserManuallySignsDlg; }},
    };

    FirstPaint watcher;
    app.installEventFilter(&watcher);
    std::printf("%-42s %12s %10s\n", "dialog", "median (ms)", "goal (ms)");
    bool allMet = true;
    for (const auto &[name, make] : dialogs) {
        std::vector<double> times;
        for (int run = 0; run < kRuns; ++run) {
            QElapsedTimer timer;
            timer.start();
            std::unique_ptr<QWidget> dialog(make());
            watcher.window = dialog.get();
            watcher.painted = false;
            dialog->show();
            while (!watcher.painted)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            times.push_back(timer.nsecsElapsed() / 1e6);
            watcher.window = nullptr;
            dialog->hide();
        }
        const double ms = median(times);
        allMet = allMet && ms < kGoalMs;
        std::printf("%-42s %12.2f %10.0f%s\n", name, ms, kGoalMs, ms < kGoalMs ? "" : "  (over)");
    }
    return allMet ? 0 : 1;
}
