#pragma once

#include <QString>

#include <exception>
#include <functional>
#include <stdexcept>

// How the record files' box tells a record that could not be written: what
// was not recorded first, then why (the file and the system's reason).

// "Enregistrement impossible : " + `manque` + " (" + the cause + ")";
// `manque` tells what was not recorded ("la ligne de 12:00:10 n'a pas été
// écrite"). A FileError's cause is its file and reason.
QString texte_echec_enregistrement(const QString& manque, const std::exception& cause);

// A record that could not be written, told as above.
class RecordFailure : public std::runtime_error {
public:
    RecordFailure(const QString& manque, const std::exception& cause);
};

// Runs a write of the record files on their road: a RecordFailure it raises
// opens or updates the record files' box; when it answers that a row was
// written, the box tells that the files work again.
void ecrit_sur_la_route_des_fichiers(const std::function<bool()>& ecriture);
