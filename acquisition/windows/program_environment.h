#pragma once

#include "platform/base/clock.h"
#include "platform/base/stored_secret.h"

#include <QString>
#include <QStringList>

// What the program takes from where it runs.
struct ProgramEnvironment {
    const Clock& clock;
    const StoredSecrets& secrets;
    // The folder of the settings files (and of the records when none is
    // set), with its trailing separator.
    QString repertoire_programme;
    // The command-line arguments after the program's name.
    QStringList arguments;
};

// The program's folder, with its trailing separator: DORVANEL_PROGRAM_FOLDER
// when it is set; else the folder of the program file when the user may
// write there (a build tree, a folder copied by hand); else the user's data
// folder, $XDG_DATA_HOME/Dorvanel (~/.local/share/Dorvanel when unset),
// created when missing.
QString dossier_programme();

// The choice itself, from the variable, the program file's folder, whether
// it can be written, and the user's data folder.
QString choix_dossier_programme(const QString& variable, const QString& dossier_executable,
                                bool executable_inscriptible, const QString& dossier_donnees);
