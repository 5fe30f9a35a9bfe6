/*
 * Builds and writes an XDG autostart entry, or deletes it. execLine always quotes the program, and
 * quotes each argument only when it is empty or holds a reserved character. It then doubles every
 * percent sign and applies the string-value escapes to the whole line. write assembles the entry
 * text, creates the folder when needed and replaces the file atomically. write and remove both
 * locate the file through folder(), so they follow XDG_CONFIG_HOME as it is at each call.
 */
#include "platform/desktop/autostart_entry.h"

#include "platform/base/atomic_write.h"
#include "platform/base/file_error.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace autostart {
namespace {

// Characters that make an argument need quotes, and those that take a
// backslash inside them.
constexpr QStringView kReserved = u" \t\n\"'\\><~|&;$*?#()`";
constexpr QStringView kEscapedInQuotes = u"\"`$\\";

QString quoted(const QString& argument) {
    QString text(u'"');
    for (const QChar c : argument) {
        if (kEscapedInQuotes.contains(c))
            text += u'\\';
        text += c;
    }
    return text + u'"';
}

QString argumentText(const QString& argument, bool alwaysQuoted) {
    // Example: the argument a b needs quotes because of its space and becomes "a b". The argument
    // 50% has no reserved character and becomes 50%%.
    const bool needsQuotes = alwaysQuoted || argument.isEmpty() ||
                             std::any_of(argument.begin(), argument.end(),
                                         [](QChar c) { return kReserved.contains(c); });
    QString text = needsQuotes ? quoted(argument) : argument;
    // A literal percent sign would otherwise start a field code.
    return text.replace(u'%', QStringLiteral("%%"));
}

// The escapes of every string value, applied after the quoting.
QString escapedValue(const QString& value) {
    QString text;
    for (const QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            text += QStringLiteral("\\\\");
            break;
        case u'\n':
            text += QStringLiteral("\\n");
            break;
        case u'\t':
            text += QStringLiteral("\\t");
            break;
        case u'\r':
            text += QStringLiteral("\\r");
            break;
        default:
            text += c;
        }
    }
    return text;
}

QString entryPath(const QString& name) {
    return folder() + u'/' + name + QStringLiteral(".desktop");
}

} // namespace

QString folder() {
    // An unset variable gives an empty string, which is not absolute, so it also falls back to
    // ~/.config.
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(config + QStringLiteral("/autostart"));
}

QString execLine(const QString& program, const QStringList& arguments) {
    QStringList parts{argumentText(program, true)};
    for (const QString& argument : arguments)
        parts << argumentText(argument, false);
    return escapedValue(parts.join(u' '));
}

bool write(const QString& name, const QString& program, const QStringList& arguments) {
    // mkpath also succeeds when the folder already exists, so only a folder that cannot be created
    // stops the write.
    if (!QDir().mkpath(folder()))
        return false;
    // TryExec: an entry left behind once the program is uninstalled starts
    // nothing.
    const QString entry = QStringLiteral("[Desktop Entry]\nType=Application\nName=") +
                          escapedValue(name) + QStringLiteral("\nTryExec=") +
                          escapedValue(program) + QStringLiteral("\nExec=") +
                          execLine(program, arguments) + u'\n';
    try {
        writeFileAtomically(entryPath(name), entry.toUtf8());
        return true;
    } catch (const FileError&) {
        return false;
    }
}

Removal remove(const QString& name) {
    if (!QDir(folder()).exists())
        return Removal::NoFolder;
    // QFile::remove returns false both for a missing entry and for one that cannot be deleted,
    // which is why those two cases share Failed.
    return QFile::remove(entryPath(name)) ? Removal::Removed : Removal::Failed;
}

} // namespace autostart
