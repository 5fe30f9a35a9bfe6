#pragma once

#include "acquisition/windows/program_windows.h"
#include "recording/graphs/unit_graphiques.h"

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

    template <typename T = QWidget> T* find(const char* name) const {
        return form.findChild<T*>(QString::fromLatin1(name));
    }
};
