/*
 * Builds the text of a failed record write and reports each write's outcome on the record-files
 * route of the message boxes.
 */
#include "recording/records/record_failure.h"

#include "platform/base/file_error.h"
#include "platform/ui/message_box.h"

QString texte_echec_enregistrement(const QString& manque, const std::exception& cause) {
    const auto* fichier = dynamic_cast<const FileError*>(&cause);
    // A FileError gives its path and reason, e.g. "Enregistrement impossible : X (/d/prod.csv :
    // reason)"; any other exception gives its what() text, read as UTF-8.
    const QString raison = fichier ? fichier->path() + QStringLiteral(" : ") + fichier->reason()
                                   : QString::fromUtf8(cause.what());
    return QStringLiteral("Enregistrement impossible : ") + manque + QStringLiteral(" (") + raison +
           u')';
}

RecordFailure::RecordFailure(const QString& manque, const std::exception& cause)
    : std::runtime_error(texte_echec_enregistrement(manque, cause).toStdString()) {}

void ecrit_sur_la_route_des_fichiers(const std::function<bool()>& ecriture) {
    try {
        // A false return reports nothing. Only RecordFailure is caught; any other exception passes
        // on to the caller.
        if (ecriture())
            message_box::recovered(message_box::Road::RecordFiles);
    } catch (const RecordFailure& echec) {
        message_box::failed(message_box::Road::RecordFiles, QString::fromUtf8(echec.what()));
    }
}
