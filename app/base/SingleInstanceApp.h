#pragma once
// Runs the program once per user. The first process listens on a local socket; every later process
// connects, hands over its document path and ends.
//
// Use at start-up:
//     SingleInstanceApp guard(SingleInstanceApp::guardName());
//     if (guard.hasPreviousInstance([&] { return fileToOpen; }))
//         return 0;                       // the running instance opens the file
//     guard.createSingleInstance();       // false: run unguarded
//     connect(&guard, &SingleInstanceApp::fileOpenRequested, window, &MainWindow::onOpenDocument);
//
// Wire format: one connection per hand-over; the path as UTF-8 bytes, then one NUL byte ending the message
// (an empty path is no bytes before it and opens nothing). The running instance answers with one byte once
// its window took the path; a hand-over counts as done only then. An instance that is quitting takes no
// hand-overs: it stops listening first, and drops the ones under way without an answer, so that the launch
// starts a window of its own and the file is never lost.
//
// The socket lies in the user's runtime folder (owner-only), never in the shared temporary folder, where
// another user could listen first and receive our paths. Without a usable runtime folder both sides do
// nothing and the program runs unguarded. Its name carries the user and the display, so that a launch on
// another display (another X server or Wayland session of the same user) starts a window there instead of
// handing its file to a window the user cannot see.

#include <functional>

#include <QObject>
#include <QString>
#include <QtGlobal>

class QLocalServer;

class SingleInstanceApp : public QObject {
    Q_OBJECT
public:
    // The program's server name; the guard's name starts with it.
    static constexpr const char *kServerName = "Dzecwff_K96760";
    // The guard's name for this user on this display: kServerName, "-", the user id, and the display
    // (WAYLAND_DISPLAY, else DISPLAY without its screen number and with "unix" dropped from the host, so that
    // ":0", ":0.0" and "unix:0" share one guard) with characters other than letters, digits, "." and "_" made
    // "_".
    static QString guardName();
    // The same for given values (tests).
    static QString guardName(uint userId, const QString &waylandDisplay, const QString &x11Display);
    // How long each side waits to connect, to write and for a message to end.
    static constexpr int kTimeoutMs = 30000;

    explicit SingleInstanceApp(const QString &serverName, QObject *parent = nullptr);
    ~SingleInstanceApp() override;

    // Client side: true when a running instance's window took the path the provider returns (none when the
    // provider is not set); false when no instance answered, and the caller then starts its own.
    bool hasPreviousInstance(const std::function<const QString()> &pathProvider);
    // The same hand-over for a process that has no application object yet: a later launch hands its path
    // over before it builds one (loading the platform, fonts and styles would only delay the running
    // instance's new tab). Plain blocking socket calls, each bounded by kTimeoutMs.
    bool handOverWithoutApplication(const QString &path) const;
    // Server side: true when listening; false while another instance listens on the name. A socket left
    // behind by an instance that ended without closing it is removed first.
    bool createSingleInstance();
    // Server side, as a quit begins: stops listening (the name is free for the next launch at once) and drops
    // the hand-overs under way unanswered. Nothing is taken afterwards.
    void stopTakingHandOvers();

    // Full path of the socket; empty when the user has no usable runtime folder.
    QString socketPath() const;

    // The byte that ends a message, and the one that answers it.
    static constexpr char kMessageEnd = '\0';
    static constexpr char kTaken = 'T';

    // Whether a hand-over ending now would be taken: the server listens and a window receives
    // fileOpenRequested.
    bool takesHandOvers() const;

public slots:
    // Takes the next pending connection; its message is answered and emitted once its end arrives.
    void handleNewConnection();

signals:
    // A path handed over (never empty); its launch has been told that it was taken.
    void fileOpenRequested(QString filePath);

private:
    QString m_serverName;
    QLocalServer *m_server = nullptr;
};
