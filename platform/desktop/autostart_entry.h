#pragma once

#include <QString>
#include <QStringList>

// The start of a program when the user logs in: an XDG autostart entry,
// <autostart folder>/<name>.desktop, that runs the program with its
// arguments while the program is there (TryExec).
namespace autostart {

// $XDG_CONFIG_HOME/autostart; ~/.config stands for the variable when it is
// unset, empty or not an absolute path.
QString folder();

// The Exec value that runs `program` with `arguments`: the program in double
// quotes, each argument quoted only when it has to be, with the escapes of
// the Desktop Entry format.
QString execLine(const QString& program, const QStringList& arguments);

// Creates or replaces the entry, and its folder when missing; false when the
// entry cannot be written.
bool write(const QString& name, const QString& program, const QStringList& arguments);

enum class Removal {
    Removed,  // the entry was deleted
    Failed,   // the folder exists but holds no such entry, or it cannot be deleted
    NoFolder, // there is no autostart folder
};
Removal remove(const QString& name);

} // namespace autostart
