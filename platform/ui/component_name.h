#pragma once

#include <QObject>

// A window's component under its name, by which the program's code and the
// tests find it.
template <class T> T* named(T* component, const char* name) {
    component->setObjectName(QLatin1String(name));
    return component;
}
