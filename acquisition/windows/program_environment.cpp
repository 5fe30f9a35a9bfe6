#include "acquisition/windows/program_environment.h"

#include <QCoreApplication>
#include <QDir>

QString dossier_programme() {
    QString dossier = qEnvironmentVariable("DORVANEL_PROGRAM_FOLDER");
    if (dossier.isEmpty())
        dossier = QCoreApplication::applicationDirPath();
    dossier = QDir::cleanPath(QDir(dossier).absolutePath());
    return dossier.endsWith(u'/') ? dossier : dossier + u'/';
}
