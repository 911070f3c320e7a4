#include "SingleInstanceApp.h"

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QByteArray>
#include <QDebug>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QMetaMethod>
#include <QStandardPaths>
#include <QTimer>

namespace {

// The user's runtime folder when it belongs to the user and nobody else may enter it; empty otherwise.
// (Qt replaces an unusable XDG_RUNTIME_DIR by a "runtime-<user>" folder of its own making and answers empty
// when even that one is not the user's; the check here keeps the guard safe whatever Qt answers.)
QString privateRuntimeFolder()
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty()) {
        qWarning() << "Single instance: no private runtime folder for this user; running unguarded";
        return {};
    }
    const QFileInfo info(folder);
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                      | QFile::WriteOther | QFile::ExeOther;
    if (!info.isDir() || info.ownerId() != ::getuid() || (info.permissions() & others)) {
        qWarning().noquote() << "Single instance: runtime folder" << folder
                             << "is missing, not this user's or open to others; running unguarded";
        return {};
    }
    return folder;
}

// Collects one hand-over up to its end mark. A guard that takes hand-overs answers it, then emits the path;
// otherwise the connection goes unanswered, and the launch starts a window of its own. A client that does not
// finish its message within the time limit is dropped.
class HandOver : public QObject {
public:
    HandOver(QLocalSocket *socket, SingleInstanceApp *guard) : QObject(socket), m_socket(socket), m_guard(guard)
    {
        connect(socket, &QLocalSocket::readyRead, this, &HandOver::read);
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            qWarning() << "Single instance: a hand-over did not end in time; dropped";
            m_socket->abort();
        });
        m_timer.start(SingleInstanceApp::kTimeoutMs);
        read();
        if (socket->state() == QLocalSocket::UnconnectedState)
            socket->deleteLater();
    }

private:
    void read()
    {
        if (m_ended)
            return;
        m_bytes += m_socket->readAll();
        const qsizetype end = m_bytes.indexOf(SingleInstanceApp::kMessageEnd);
        if (end < 0)
            return;
        m_ended = true;
        m_timer.stop();
        if (!m_guard->takesHandOvers()) {
            m_socket->abort();
            return;
        }
        // Answered before the window opens the file: opening may ask for a password, and the launch must not
        // wait for the user.
        m_socket->write(&SingleInstanceApp::kTaken, 1);
        m_socket->disconnectFromServer();
        const QString path = QString::fromUtf8(m_bytes.left(end));
        if (!path.isEmpty())
            emit m_guard->fileOpenRequested(path);
    }

    QLocalSocket *m_socket;
    SingleInstanceApp *m_guard;
    QByteArray m_bytes;
    QTimer m_timer;
    bool m_ended = false;
};

// One X display has several spellings: ":0", ":0.0" (its screen 0) and "unix:0" (its local socket named).
QString oneSpellingOfX11Display(QString display)
{
    const int colon = display.lastIndexOf(QLatin1Char(':'));
    if (colon < 0)
        return display;
    const int dot = display.indexOf(QLatin1Char('.'), colon);
    if (dot > 0)
        display.truncate(dot);
    if (display.startsWith(QLatin1String("unix:")))
        display.remove(0, 4);
    return display;
}

}  // namespace

QString SingleInstanceApp::guardName(uint userId, const QString &waylandDisplay, const QString &x11Display)
{
    QString display = !waylandDisplay.isEmpty() ? QStringLiteral("wl") + waylandDisplay
                      : !x11Display.isEmpty()   ? QStringLiteral("x") + oneSpellingOfX11Display(x11Display)
                                                : QString();
    for (QChar &c : display) {
        if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('.') && c != QLatin1Char('_'))
            c = QLatin1Char('_');
    }
    QString name = QString::fromLatin1(kServerName) + QLatin1Char('-') + QString::number(userId);
    if (!display.isEmpty())
        name += QLatin1Char('-') + display;
    return name;
}

QString SingleInstanceApp::guardName()
{
    return guardName(::getuid(), qEnvironmentVariable("WAYLAND_DISPLAY"), qEnvironmentVariable("DISPLAY"));
}

SingleInstanceApp::SingleInstanceApp(const QString &serverName, QObject *parent)
    : QObject(parent), m_serverName(serverName)
{
}

SingleInstanceApp::~SingleInstanceApp()
{
    stopTakingHandOvers();
}

QString SingleInstanceApp::socketPath() const
{
    const QString folder = privateRuntimeFolder();
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + m_serverName;
}

bool SingleInstanceApp::hasPreviousInstance(const std::function<const QString()> &pathProvider)
{
    return handOverWithoutApplication(pathProvider ? pathProvider() : QString());
}

bool SingleInstanceApp::handOverWithoutApplication(const QString &path) const
{
    const QByteArray socketFile = QFile::encodeName(socketPath());
    sockaddr_un address{};
    if (socketFile.isEmpty() || size_t(socketFile.size()) >= sizeof(address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, socketFile.constData(), size_t(socketFile.size()));

    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const timeval limit{kTimeoutMs / 1000, (kTimeoutMs % 1000) * 1000};
    ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof(limit));
    ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof(limit));
    int connected;
    do {
        connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof(address));
    } while (connected != 0 && errno == EINTR);
    if (connected != 0) {
        ::close(fd);
        return false;
    }
    const QByteArray message = path.toUtf8() + kMessageEnd;
    qsizetype sent = 0;
    while (sent < message.size()) {
        const ssize_t n = ::send(fd, message.constData() + sent, size_t(message.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        sent += n;
    }
    // Only the answer makes it a hand-over: an instance that closes the connection unanswered is quitting.
    char answer = 0;
    ssize_t got = 0;
    if (sent == message.size()) {
        do {
            got = ::recv(fd, &answer, 1, 0);
        } while (got < 0 && errno == EINTR);
    }
    ::close(fd);
    const bool taken = got == 1 && answer == kTaken;
    if (!taken)
        qWarning() << "Single instance: the running instance did not take the path";
    return taken;
}

bool SingleInstanceApp::createSingleInstance()
{
    const QString path = socketPath();
    if (path.isEmpty())
        return false;
    // Qt puts a listening socket in place by renaming it over the name, so listening never fails on a name
    // in use: look first. A live instance keeps its name; a socket nobody answers on was left by an instance
    // that ended without closing it (a crash) and is removed, or no later start could ever take over.
    const QFileInfo existing(path);
    if (existing.exists() || existing.isSymLink()) {
        QLocalSocket probe;
        probe.connectToServer(path);
        if (probe.waitForConnected(kTimeoutMs)) {
            probe.disconnectFromServer();
            qWarning().noquote() << "Single instance: another instance listens on" << path;
            return false;
        }
        QLocalServer::removeServer(path);
    }
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(path)) {
        qWarning().noquote() << "Single instance: cannot listen on" << path << ":" << m_server->errorString()
                             << "; running unguarded";
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstanceApp::handleNewConnection);
    return true;
}

void SingleInstanceApp::stopTakingHandOvers()
{
    // The hand-overs under way are the server's children: they go with it, unanswered.
    delete m_server;
    m_server = nullptr;
}

bool SingleInstanceApp::takesHandOvers() const
{
    return m_server && m_server->isListening()
           && isSignalConnected(QMetaMethod::fromSignal(&SingleInstanceApp::fileOpenRequested));
}

void SingleInstanceApp::handleNewConnection()
{
    if (!m_server)
        return;
    while (QLocalSocket *socket = m_server->nextPendingConnection())
        new HandOver(socket, this);
}
