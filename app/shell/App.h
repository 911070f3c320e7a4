#pragma once
// The application object: starts the program in a fixed order (application object, command line, the hand-over
// to a running instance, logging, settings, the OFD engine, style sheets, the user centre, the main window)
// and stops it in order.
#include <QCommandLineParser>
#include <QObject>
#include <QStringList>
#include <QWidget>

#include "Singleton.h"

class CTranslations;
class MainWindow;
class QApplication;
class SingleInstanceApp;

class App : public QObject, public Singleton<App>
{
    Q_OBJECT
public:
    App();
    ~App() override;

    // First stage, given the process arguments: -1 when a running instance took the file over (nothing else
    // has started then), else 0 once the second stage has run.
    int initialize(int &argc, char **argv);
    // Second stage: logging, settings, engine, styles, user centre, main window.
    void initialize();
    // Starts the daily activity runner, takes hand-overs from later processes and runs the event loop.
    int exec();
    // exec() without the event loop.
    void oninit();
    void quit();
    // Shut-down, only after a completed start: the main window (its tabs close their documents) first, then
    // the file searchers, the engine, the settings and the user database.
    void destory();

    void addFile(const QString &path);
    QStringList &getCommOpenFilePath() { return m_openFiles; }
    QString getCurrAppPath() const;
    WId winId();
    MainWindow *mainWindow() const { return m_mainWnd; }
    bool isInitialized() const { return m_initialized; }
    void loadTranslations() {}
    void updateTranslations() {}

    // UserManager::Init, logged out on failure (a home folder that cannot be found or whose path is not
    // UTF-8 is logged and the program goes on without the account services); whether it succeeded.
    static bool initUserCentre();

    // What the document facade calls up to: the password prompt over the main window, and the start page's
    // history, which records every opened file; and the start page's tool tiles, which reach the conversion
    // launcher. Part of the start-up.
    static void installDocumentHooks();

    // The settings folder a test chose in place of the user's own.
    void setAppFolder(const QString &folder) { m_appFolder = folder; }

private:
    // SIGTERM and SIGINT end the event loop, so that a terminated run still shuts down in order.
    void installTerminationHandler();

    QCommandLineParser m_parser;
    QApplication *m_app = nullptr;
    MainWindow *m_mainWnd = nullptr;
    QStringList m_openFiles;
    bool m_initialized = false;
    CTranslations *m_translations = nullptr;
    SingleInstanceApp *m_singleInstance = nullptr;
    QString m_appFolder;
};
