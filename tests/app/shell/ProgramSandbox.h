#pragma once
// The program as it is shipped, in a temporary folder of its own: the program and its libraries side by side,
// a home and a runtime folder, and a driver run on a fresh X server (xvfb-run) that writes its results as
// "key=value" lines; afterwards the history the program kept can be read.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace marvane::test {

class ProgramSandbox {
public:
    // Copies the program and the libraries beside it from `binDir`; false (with a test failure) when that fails.
    bool prepare(const QString &binDir)
    {
        if (!root.isValid())
            return false;
        const QDir folder(root.path());
        for (const char *name : {"app", "home", "run", "out"})
            folder.mkpath(name);
        QFile::setPermissions(folder.filePath("run"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        const QDir bin(binDir);
        QStringList copied{"Marvane"};
        copied << bin.entryList({"*.so*"}, QDir::Files);
        for (const QString &name : copied) {
            if (!QFile::copy(bin.filePath(name), QDir(appDir()).filePath(name))) {
                ADD_FAILURE() << "cannot copy " << name.toStdString();
                return false;
            }
        }
        return QFile::setPermissions(program(),
                                     QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    QString path(const QString &relative) const { return QDir(root.path()).filePath(relative); }
    QString appDir() const { return path("app"); }
    QString program() const { return path("app/Marvane"); }
    QString out() const { return path("out"); }

    // Runs the driver with the arguments under xvfb-run on a 1600 x 1000 screen; its exit code (-1 when it
    // did not finish within the time).
    int runDriver(const QString &driver, const QStringList &arguments, int timeoutMs = 180000)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("QT_QPA_PLATFORM");
        env.insert("HOME", path("home"));
        env.insert("XDG_RUNTIME_DIR", path("run"));
        env.remove("XDG_CACHE_HOME");
        env.remove("XDG_CONFIG_HOME");
        env.remove("XDG_DATA_HOME");
        env.remove("XDG_STATE_HOME");
        QProcess xvfb;
        xvfb.setProcessEnvironment(env);
        xvfb.setProcessChannelMode(QProcess::ForwardedChannels);
        xvfb.start("xvfb-run", QStringList{"-a", "-s", "-screen 0 1600x1000x24", driver} + arguments);
        if (!xvfb.waitForFinished(timeoutMs))
            return -1;
        return xvfb.exitCode();
    }

    QMap<QString, QString> results() const
    {
        QMap<QString, QString> values;
        QFile file(path("out/results.txt"));
        if (!file.open(QIODevice::ReadOnly))
            return values;
        for (const QByteArray &line : file.readAll().split('\n')) {
            const int eq = line.indexOf('=');
            if (eq > 0)
                values.insert(QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
        }
        return values;
    }

    // The paths in the program's history database (its start page's recent files), as stored.
    QStringList historyPaths() const
    {
        QDirIterator found(path("home"), {"history_77D46F2E.db"}, QDir::Files | QDir::Hidden,
                           QDirIterator::Subdirectories);
        if (!found.hasNext())
            return {};
        QStringList paths;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "program-history");
            db.setDatabaseName(found.next());
            if (db.open()) {
                QSqlQuery query("SELECT filePath FROM history", db);
                while (query.next())
                    paths << query.value(0).toString();
            }
        }
        QSqlDatabase::removeDatabase("program-history");
        return paths;
    }

private:
    QTemporaryDir root;
};

}  // namespace marvane::test
