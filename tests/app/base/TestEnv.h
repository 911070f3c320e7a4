/*
 * Sets environment variables through set(), which saves each previous value first, and puts them
 * back when the object is destroyed.
 */
#pragma once
// Environment variables set for one test and restored afterwards.

#include <QByteArray>
#include <QList>
#include <QPair>

class ScopedEnv {
public:
    ScopedEnv() = default;
    ScopedEnv(const ScopedEnv &) = delete;
    ScopedEnv &operator=(const ScopedEnv &) = delete;
    ~ScopedEnv()
    {
        // Newest first, so a variable set twice ends with its oldest saved value.
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
            if (it->second.isNull())
                qunsetenv(it->first.constData());
            else
                qputenv(it->first.constData(), it->second);
        }
    }

    void set(const char *name, const QByteArray &value)
    {
        // A null array records that the variable was unset.
        m_saved.append({name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray()});
        qputenv(name, value);
    }

private:
    QList<QPair<QByteArray, QByteArray>> m_saved;
};
