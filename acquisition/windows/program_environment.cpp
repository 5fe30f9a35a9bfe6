/*
 * Picks the settings folder in order: the environment variable, else the program file's folder
 * when writable, else a subfolder of the user's data location. Each result is absolute, cleaned
 * and ends in one slash.
 */
#include "acquisition/windows/program_environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <unistd.h>

namespace {

QString avec_separateur(const QString& dossier) {
    const QString propre = QDir::cleanPath(QDir(dossier).absolutePath());
    // cleanPath drops trailing slashes except on the root, so only "/" comes back unchanged.
    return propre.endsWith(u'/') ? propre : propre + u'/';
}

} // namespace

QString choix_dossier_programme(const QString& variable, const QString& dossier_executable,
                                bool executable_inscriptible, const QString& dossier_donnees) {
    if (!variable.isEmpty())
        return avec_separateur(variable);
    if (executable_inscriptible)
        return avec_separateur(dossier_executable);
    return avec_separateur(QDir(dossier_donnees).filePath(QStringLiteral("Dorvanel")));
}

QString dossier_programme() {
    const QString executable = QCoreApplication::applicationDirPath();
    // Writability is tested with access(W_OK) on the folder itself, so a read-only install falls
    // through to the data location.
    const QString dossier = choix_dossier_programme(
        qEnvironmentVariable("DORVANEL_PROGRAM_FOLDER"), executable,
        ::access(QFile::encodeName(executable).constData(), W_OK) == 0,
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    // A failure shows later, as settings that cannot be saved.
    QDir().mkpath(dossier);
    return dossier;
}
