#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// A record file and the files that continue it when its rows change form:
// NAME.csv, then NAME-2.csv, NAME-3.csv... Each file's header ends with a
// line that tells the form of its rows; a row goes to the newest file of the
// series whose header line is the row's, or else to a new file after the
// last one. No file is ever rewritten, but for an empty last file, which is
// taken as new. Header lines are read once per file and kept.
class FileSeries {
public:
    // The header line of a file is the first of its first three lines that
    // begins with `debut_entete` (the first line when it is empty).
    explicit FileSeries(QString debut_entete = QString());

    // The file of the series `base` (path without ".csv") whose header line
    // is `ligne_entete`, created holding `entete` (which ends with that line)
    // when none is. Raises FileError.
    QString fichier(const QString& base, const QString& ligne_entete, const QStringList& entete);

    // Appends `ligne` to that file.
    void ajoute(const QString& base, const QString& ligne_entete, const QStringList& entete,
                const QString& ligne);

    // Forgets the header lines read.
    void oublie();

    // The path of the file of rank `rang` of the series (1 the first).
    static QString chemin(const QString& base, int rang);

private:
    std::optional<QString> ligne_entete_de(const QString& chemin);

    QString debut_entete_;
    // Header lines read, of the series last written.
    QString base_;
    QHash<QString, std::optional<QString>> entetes_;
};
