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

// The program's folder: DORVANEL_PROGRAM_FOLDER when it is set, else the
// folder of the program file; with its trailing separator.
QString dossier_programme();
