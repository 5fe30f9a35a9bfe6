#pragma once

#include "recording/records/durable_file.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// A record file and the files that continue it when its rows change form:
// NAME.csv, then NAME-2.csv, NAME-3.csv... Each file's header ends with a
// line that tells the form of its rows, and a header of three lines has an
// identity line (the meters the rows are of) second. A row goes to the
// newest file of the series whose header is the row's: its header line is
// the row's, and so is its identity line when it has one. Else it goes to a
// new file after the last one. No file is ever rewritten, but for an empty
// last file, which is taken as new. A header is read once per file and read
// again when the file is not as the series left it (another program
// replaced, cut or wrote it); a byte-order mark before it and its line end do
// not count.
class FileSeries {
public:
    // The header line of a file is the first of its first three lines that
    // begins with `debut_entete` (the first line when it is empty).
    explicit FileSeries(QString debut_entete = QString());

    // The file of the series `base` (path without ".csv") whose header is
    // the row's header line `ligne_entete` and identity line `identite`,
    // created holding `entete` (whose header line is `ligne_entete`) when
    // none is. Raises FileError.
    QString fichier(const QString& base, const QString& ligne_entete, const QStringList& entete,
                    const std::optional<QString>& identite = std::nullopt);

    // Appends `ligne` to that file.
    void ajoute(const QString& base, const QString& ligne_entete, const QStringList& entete,
                const QString& ligne, const std::optional<QString>& identite = std::nullopt);
    // Appends `ligne` to `fichier`, a file that `fichier()` gave.
    void ajoute_a(const QString& fichier, const QString& ligne);

    // Forgets the headers read.
    void oublie();

    // The path of the file of rank `rang` of the series (1 the first).
    static QString chemin(const QString& base, int rang);

private:
    struct Entete {
        std::optional<QString> ligne;
        std::optional<QString> identite;
    };
    struct EnteteLu {
        Entete entete;
        // The file as the header was read or as the series left it.
        durable::FileStamp etat;
    };

    Entete entete_de(const QStringList& premieres_lignes) const;
    Entete entete_du_fichier(const QString& chemin, const durable::FileStamp& etat);

    QString debut_entete_;
    // Headers read, of the series last written.
    QString base_;
    QHash<QString, EnteteLu> entetes_;
};
