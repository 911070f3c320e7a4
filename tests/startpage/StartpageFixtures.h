#pragma once
// Temporary home, data and config folders for start page tests, so the history and the desktop are private.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

class TempHome : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_root.isValid());
        m_saved[0] = qgetenv("HOME");
        m_saved[1] = qgetenv("XDG_DATA_HOME");
        m_saved[2] = qgetenv("XDG_CONFIG_HOME");
        QDir(m_root.path()).mkpath(QStringLiteral("home"));
        qputenv("HOME", home().toUtf8());
        qputenv("XDG_DATA_HOME", path(QStringLiteral("data")).toUtf8());
        qputenv("XDG_CONFIG_HOME", path(QStringLiteral("config")).toUtf8());
    }
    void TearDown() override
    {
        qputenv("HOME", m_saved[0]);
        qputenv("XDG_DATA_HOME", m_saved[1]);
        qputenv("XDG_CONFIG_HOME", m_saved[2]);
    }

    QString path(const QString &relative) const { return m_root.path() + QLatin1Char('/') + relative; }
    QString home() const { return path(QStringLiteral("home")); }
    QString desktop() const { return home() + QStringLiteral("/Desktop"); }

    // Writes a file of the given size, creating its folders.
    QString writeFile(const QString &file, int size = 4) const
    {
        QDir().mkpath(QFileInfo(file).absolutePath());
        QFile out(file);
        if (out.open(QIODevice::WriteOnly))
            out.write(QByteArray(size, 'x'));
        return file;
    }

private:
    QTemporaryDir m_root;
    QByteArray m_saved[3];
};
