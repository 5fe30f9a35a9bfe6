/*
 * Sets one environment variable for a scope: the constructor notes whether it was set and keeps
 * its old value, and the destructor restores that value or unsets the variable.
 */
#pragma once

#include <QByteArray>
#include <QtGlobal>

// Sets an environment variable for one scope, and restores it after.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const QByteArray& value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), previous_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnv() {
        if (had_)
            qputenv(name_, previous_);
        else
            qunsetenv(name_);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray previous_;
};
