#pragma once

#include "acquisition/windows/program_windows.h"
#include "recording/graphs/unit_graphiques.h"

#include <QDialog>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}

// The program's eight windows over a settings and readings state of their own.
class WindowsTest : public ::testing::Test {
protected:
    QTemporaryDir folder;
    StoredSecrets secrets{folder.path()};
    ManualClock clock;
    ProgramEnvironment environment{clock, secrets, folder.path() + u'/', {}};
    Settings settings;
    Readings readings;
    ProgramWindows windows = createProgramWindows(settings, readings, environment);
    TForm1& form = *windows.Form1;
    TForm_graphiques& graphs = *windows.others.Form_graphiques;

    // The main window's own objects of that name; the windows that it owns
    // have components of the same names.
    template <typename T = QObject> QList<T*> findOwn(const char* name) const {
        QList<T*> own;
        for (T* found : form.findChildren<T*>(QString::fromLatin1(name))) {
            const QObject* ancestor = found->parent();
            while (ancestor != &form && !qobject_cast<const QDialog*>(ancestor))
                ancestor = ancestor->parent();
            if (ancestor == &form)
                own.append(found);
        }
        return own;
    }
    template <typename T = QWidget> T* find(const char* name) const {
        const QList<T*> own = findOwn<T>(name);
        return own.isEmpty() ? nullptr : own.first();
    }
};
