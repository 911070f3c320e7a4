#pragma once
// Per-test environment for the account services: a temporary home with its own data folder, restored after.
#include <QByteArray>
#include <QTemporaryDir>

#include <cstdlib>
#include <map>
#include <optional>
#include <string>

namespace marvane::test {

class ScopedEnv {
public:
    ~ScopedEnv()
    {
        for (auto &[name, value] : saved_) {
            if (value)
                setenv(name.c_str(), value->c_str(), 1);
            else
                unsetenv(name.c_str());
        }
    }
    void set(const std::string &name, const std::string &value)
    {
        remember(name);
        setenv(name.c_str(), value.c_str(), 1);
    }
    void unset(const std::string &name)
    {
        remember(name);
        unsetenv(name.c_str());
    }

private:
    void remember(const std::string &name)
    {
        if (saved_.count(name))
            return;
        const char *value = std::getenv(name.c_str());
        saved_[name] = value ? std::optional<std::string>(value) : std::nullopt;
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

// HOME points at a fresh temporary folder and XDG_DATA_HOME is unset, so the account folder is
// <home>/.local/share/Marvane/.
class TemporaryHome {
public:
    TemporaryHome()
    {
        env_.set("HOME", dir_.path().toStdString());
        env_.unset("XDG_DATA_HOME");
    }
    QString path() const { return dir_.path(); }
    QString dataFolder() const { return dir_.path() + "/.local/share/Marvane/"; }
    ScopedEnv &env() { return env_; }

private:
    QTemporaryDir dir_;
    ScopedEnv env_;
};

}  // namespace marvane::test
