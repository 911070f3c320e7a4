#include "App.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <sys/socket.h>
#include <unistd.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSocketNotifier>

#include "AboutDlg.h"
#include "AccountSettingsService.h"
#include "AppLogging.h"
#include "ActivityReport.h"
#include "BackgroundReaders.h"
#include "CTranslations.h"
#include "Comm.h"
#include "DialogInstaller.h"
#include "EngineLock.h"
#include "Engine/EngineStart.h"
#include "FileCollection.h"
#include "FunctionExecutor.h"
#include "FramelessMainWindow.h"
#include "HistoryDB.h"
#include "KitFonts.h"
#include "MainWindow.h"
#include "MarvaneResources.h"
#include "NanoLog.h"
#include "PasswordInputDlg.h"
#include "PrintContext.h"
#include "ProfileService.h"
#include "ProtectToolCont.h"
#include "SealVerificationUi.h"
#include "SingleInstanceApp.h"
#include "StartupContent.h"
#include "StartupTrace.h"
#include "ThemesStyle.h"
#include "UserCenterDlg.h"
#include "UserManager.h"

namespace {

int g_terminationPipe[2] = {-1, -1};

// How long a quit waits, in all, for the engine work it aborted to end (page readers, the renders of closed
// documents, a seal picture being drawn). Each stops at its next look at its control, which is soon, but a
// quit never depends on that: past this it goes on, leaving what still runs as below.
constexpr std::chrono::milliseconds kEngineWorkAtQuit{500};

// The settings, the history and the user database are saved and closed by now. An engine operation still
// running would meet the program's static objects as they are destroyed at exit: the process ends here
// instead, with the log written out.
[[noreturn]] void endLeavingEngineWork(int filesInUse, bool readersRun)
{
    LOG_WARN << "quit with engine work still running (closed documents in an operation: " << filesInUse
             << ", page readers " << (readersRun ? "running" : "ended")
             << (filesInUse == 0 && !readersRun ? ", a drawing on the engine's pool" : "") << "); not waited for";
    nanolog::flush();
    std::fflush(nullptr);
    std::_Exit(0);
}

void onTerminationSignal(int)
{
    const char byte = 1;
    // Only async-signal-safe work here: the event loop reads the pipe.
    [[maybe_unused]] const ssize_t written = ::write(g_terminationPipe[1], &byte, 1);
}

// The path a later instance opens: absolute, since the running instance has its own current folder.
QString absoluteDocumentPath(const QString &path)
{
    return path.isEmpty() ? path : QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

}  // namespace

App::App() = default;

App::~App()
{
    delete m_singleInstance;
    delete m_translations;
}

int App::initialize(int &argc, char **argv)
{
    startup::mark("main");
    // Debug output goes only to the log (written once the log starts), never to standard error.
    applog::routeQtMessages();
    m_openFiles.clear();
    m_parser.setApplicationDescription(QStringLiteral("App"));
    m_parser.addOption(QCommandLineOption(QStringLiteral("RegFileAss"), QStringLiteral("Registers the file association"),
                                          QStringLiteral("true/false")));
    const QCommandLineOption openFile(QStringLiteral("OpenFile"), QStringLiteral("Opens the specified file"),
                                      QStringLiteral("file"));
    m_parser.addOption(openFile);

    // A later launch hands its file over before it builds an application object: the running instance
    // shows the new tab sooner. A command line that does not parse is left to the application's own
    // parser below, which reports it.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (m_parser.parse(arguments)) {
        const QString requested = m_parser.isSet(openFile) ? absoluteDocumentPath(m_parser.value(openFile)) : QString();
        if (SingleInstanceApp(SingleInstanceApp::guardName()).handOverWithoutApplication(requested)) {
            if (m_parser.isSet(openFile))
                qDebug() << "--OpenFile set to:" << requested;
            startup::mark("handed over");
            return -1;
        }
    }

    UiCtrl::FramelessHelper::Core::initialize();
    // Qt 6 always scales for high DPI; OpenGL ES is left to the platform (Mesa's desktop GL under X).
    // Shared OpenGL contexts for web views are not asked for here: the application would set OpenGL up at
    // once, about a second before the first window. The web engine module sets them up when it first loads
    // (WebPageView), before any OpenGL context exists, since the widgets paint without OpenGL.
    m_app = new QApplication(argc, argv);
    startup::mark("application object");
    initMarvaneResources();

    delete m_translations;
    m_translations = new CTranslations(nullptr);

    m_parser.process(*m_app);
    const QString requested = absoluteDocumentPath(m_parser.value(openFile));

    // An instance that started listening since the check above still gets the file.
    m_singleInstance = new SingleInstanceApp(SingleInstanceApp::guardName(), nullptr);
    const bool handedOver = m_singleInstance->handOverWithoutApplication(requested);
    startup::mark("hand-over checked");
    if (handedOver) {
        if (m_parser.isSet(openFile))
            qDebug() << "--OpenFile set to:" << requested;
        return -1;
    }

    m_singleInstance->createSingleInstance();
    if (m_parser.isSet(openFile)) {
        addFile(requested);
        qDebug() << "--OpenFile set to:" << requested;
    }
    initialize();
    return 0;
}

bool App::initUserCentre()
{
    try {
        UserManager::GetInstance()->Init();
        return true;
    } catch (const std::exception &error) {
        qWarning().noquote() << "Failed to determine home directory:" << error.what();
        LOG_WARN << "Failed to determine home directory: " << error.what();
        return false;
    }
}

void App::installDocumentHooks()
{
    installPasswordPrompt([] { return static_cast<QWidget *>(App::getInstance()->mainWindow()); });
    HistoryDB::installHistoryEntry();
    // The workspace's print buttons and canvas menu open the print dialog through this entry.
    printContext::installPrintEntry();
    // The file and canvas menus reach the document dialogs through these.
    tools::installDialogHooks();
    // Document holders get their seal status bar from the tools area, toolbars their protection row.
    installSealVerificationUi();
    installProtectRow();
    // The start page's tool tiles hand their conversion to the workspace's launcher.
    StartupContent::setConversionLauncher([](int id, const QString &input, const QString &output) {
        FunctionExecutor::getInstance()->executeFunction(static_cast<ConversionFunction>(id), input, output);
    });
}

void App::initialize()
{
    QImageReader::supportedImageFormats();

    // Logs and settings are the user's own (XDG state and config folders), never beside the program.
    if (applog::start().isEmpty())
        qWarning("Log files cannot be written: neither the state nor the cache folder can be made");

    startup::mark("logs");
    business::registerAccountSettings();
    AboutDlg::registerSettings();
    ProtectToolCont::registerSettings();
    if (m_appFolder.isEmpty())
        ProfileService::getInstance()->initialize();
    else
        ProfileService::getInstance()->initialize(m_appFolder);
    business::applyAccountSettings();

    startup::mark("settings");
    qputenv("QTWEBENGINE_DISABLE_GPU", "1");
    ofd::start::initOFD();
    startup::mark("engine");
    // The kit's "Microsoft YaHei" has to name an installed face before the style sheets use it.
    installKitFontSubstitutions();
    startup::mark("font substitutions");
    ThemesStyle::getInstance()->loadThemesStyles();
    startup::mark("style sheets");
    initUserCentre();
    // The avatar button's card comes from the account area; installed before the title bar is built. The
    // card tells the main window of a logout through the window's login hooks.
    registerUserCard([](MainWindow *window) -> LoginObserver * { return window; });
    installDocumentHooks();
    startup::mark("user centre and hooks");

    m_mainWnd = new MainWindow(nullptr);
    // Hand-overs are taken from here on, and no more once a quit begins: a launch during the quit starts its
    // own window rather than hand its file to one that is going.
    connect(m_singleInstance, &SingleInstanceApp::fileOpenRequested, m_mainWnd, &MainWindow::onOpenDocument);
    connect(m_app, &QCoreApplication::aboutToQuit, m_singleInstance, &SingleInstanceApp::stopTakingHandOvers);
    startup::mark("main window built");
    startup::markFirstPaint(m_mainWnd);
    m_mainWnd->jobHandle();
    startup::mark("main window shown");
    installTerminationHandler();
    m_initialized = true;
}

void App::installTerminationHandler()
{
    if (g_terminationPipe[0] != -1 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, g_terminationPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_terminationPipe[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [notifier] {
        notifier->setEnabled(false);
        char byte;
        [[maybe_unused]] const ssize_t got = ::read(g_terminationPipe[0], &byte, 1);
        QCoreApplication::quit();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void App::oninit()
{
    business::assist::RunAssistRunner();
}

int App::exec()
{
    oninit();
    return m_app->exec();
}

void App::quit()
{
    destory();
}

void App::destory()
{
    if (!m_initialized)
        return;
    m_initialized = false;
    // Before anything is waited for: a launch from now on starts its own window.
    m_singleInstance->stopTakingHandOvers();
    // The window first: its tabs close their documents (aborting their renders, searches, seal checks and page
    // readers) and its dialogs close (aborting a seal picture's drawing), while the engine still runs.
    delete m_mainWnd;
    m_mainWnd = nullptr;
    FileCollection::getInstance()->destory();
    // The engine stops after what it runs, if that ends within the limit; else it stays up under it and the
    // process ends without waiting, once what the user owns is saved. Counted once: the work may end
    // meanwhile, and the line logged must name what was decided on.
    const QDeadlineTimer limit(kEngineWorkAtQuit);
    const bool readersEnded =
        BackgroundReaders::waitUntilNoneRun(std::chrono::milliseconds(limit.remainingTime()));
    const int filesInUse = EngineLock::filesStillInUse();
    const bool engineStopped =
        readersEnded && filesInUse == 0 && ofd::start::releseOFD(int(limit.remainingTime()));
    ProfileService::getInstance()->destory();
    UserManager::GetInstance()->Close();
    if (!engineStopped)
        endLeavingEngineWork(filesInUse, !readersEnded);
}

void App::addFile(const QString &path)
{
    if (!path.isEmpty())
        m_openFiles.append(path);
}

QString App::getCurrAppPath() const
{
    return m_appFolder.isEmpty() ? QCoreApplication::applicationDirPath() : m_appFolder;
}

WId App::winId()
{
    return m_mainWnd ? m_mainWnd->winId() : WId();
}
