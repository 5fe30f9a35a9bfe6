#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

// How the readings go into the record files so that any CSV reader splits a
// row into its columns: a value that holds the separator or a double quote
// goes inside double quotes (its own quotes doubled), and no line holds a
// control character. Values without these stay as they are.

// One value as a field.
QString champ_csv(const QString& valeur, QChar separateur = u',');

// Values as fields, joined by the separator.
QString champs_csv(const QStringList& valeurs, QChar separateur = u',');

// The bytes of lines of a record file: CP1252, each line ended by CR LF,
// every control character (CR and LF included) written as "?".
QByteArray lignes_csv(const QStringList& lignes);
