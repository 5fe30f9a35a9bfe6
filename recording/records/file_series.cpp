/*
 * Keeps a series of CSV record files that continue one another, and picks the file each row goes
 * to. fichier() scans ranks 1, 2, 3… with stampOf and reads each existing file's header once
 * through entete_du_fichier. It creates a new last file when no header matches. The cache entetes_
 * maps each path to its parsed header and the stamp it was read at; ajoute_a refreshes that stamp
 * after each append. The cache is cleared whenever fichier() is called for another base, so it
 * only ever holds one series.
 */
#include "recording/records/file_series.h"

#include "platform/base/cp1252.h"
#include "platform/base/descriptor.h"
#include "platform/base/file_error.h"
#include "platform/base/system_reason.h"
#include "recording/records/csv_text.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>

namespace {

// More than any header of three lines.
constexpr qsizetype octets_entete_max = 16384;
// Only this many first lines are searched for the header line.
constexpr int lignes_entete_max = 3;
// A header of that many lines has its identity line second.
constexpr int lignes_entete_avec_identite = 3;
// New files tried when another program creates each one first.
constexpr int essais_creation = 3;
// The UTF-8 byte-order mark that some programs put before a CSV text.
const QByteArray marque_ordre_octets("\xEF\xBB\xBF");

// The first lines of the file. Raises FileError.
QStringList premieres_lignes(const QString& chemin) {
    const Descriptor fichier(::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_CLOEXEC));
    if (!fichier.isOpen())
        throw FileError(chemin, systemReason());
    std::optional<QByteArray> debut = fichier.readUpTo(octets_entete_max);
    if (!debut)
        throw FileError(chemin, systemReason());
    // Without removing the mark, the first line would not start with the header prefix and would
    // not compare equal to it.
    if (debut->startsWith(marque_ordre_octets))
        debut->remove(0, marque_ordre_octets.size());
    return cp1252::splitLines(cp1252::decode(*debut)).mid(0, lignes_entete_max);
}

} // namespace

FileSeries::FileSeries(QString debut_entete) : debut_entete_(std::move(debut_entete)) {}

// For example, base "/d/prod" gives "/d/prod.csv" for rank 1 and "/d/prod-3.csv" for rank 3.
QString FileSeries::chemin(const QString& base, int rang) {
    return rang == 1 ? base + QStringLiteral(".csv")
                     : base + u'-' + QString::number(rang) + QStringLiteral(".csv");
}

void FileSeries::oublie() {
    entetes_.clear();
}

FileSeries::Entete FileSeries::entete_de(const QStringList& lignes) const {
    for (qsizetype rang = 0; rang < lignes.size(); ++rang) {
        if (!lignes[rang].startsWith(debut_entete_))
            continue;
        Entete entete{lignes[rang], std::nullopt};
        // Only a header line found third (index 2) takes the line before it as its identity; one
        // found first or second has none.
        if (rang + 1 == lignes_entete_avec_identite)
            entete.identite = lignes[rang - 1];
        return entete;
    }
    // A file without a header line keeps an empty ligne, which never equals a row's header line,
    // so rows never go to it.
    return {};
}

FileSeries::Entete FileSeries::entete_du_fichier(const QString& chemin,
                                                 const durable::FileStamp& etat) {
    const auto lu = entetes_.constFind(chemin);
    // Any change of device, inode, size or change time forces the header to be read again.
    if (lu != entetes_.cend() && lu->etat == etat)
        return lu->entete;
    const Entete entete = entete_de(premieres_lignes(chemin));
    entetes_.insert(chemin, {entete, etat});
    return entete;
}

void FileSeries::ajoute(const QString& base, const QString& ligne_entete, const QStringList& entete,
                        const QString& ligne, const std::optional<QString>& identite) {
    ajoute_a(fichier(base, ligne_entete, entete, identite), ligne);
}

void FileSeries::ajoute_a(const QString& fichier, const QString& ligne) {
    // Storing the stamp after our own append keeps this write from looking like another program's
    // change, which would force a re-read.
    const durable::FileStamp etat = durable::append(fichier, lignes_csv({ligne}));
    const auto lu = entetes_.find(fichier);
    if (lu != entetes_.end())
        lu->etat = etat;
}

QString FileSeries::fichier(const QString& base, const QString& ligne_entete,
                            const QStringList& entete, const std::optional<QString>& identite) {
    if (base != base_) {
        oublie();
        base_ = base;
    }
    // Identity lines are compared only when both the file and the row have one.
    const auto est_celle_de_la_ligne = [&](const Entete& du_fichier) {
        return du_fichier.ligne == ligne_entete &&
               (!du_fichier.identite || !identite || du_fichier.identite == identite);
    };
    // createOrReplaceEmpty fails when another program created the file between the scan and the
    // creation; the series is then scanned again.
    for (int essai = 0; essai < essais_creation; ++essai) {
        // The first file, which may be missing, then the counter files up to
        // the first one missing; the newest whose header is the row's takes
        // it.
        QString destination;
        int dernier = 0;
        bool dernier_vide = false;
        // A missing rank 1 is skipped; the scan stops at the first missing rank after it. Since
        // destination is overwritten on each match, the highest matching rank wins.
        for (int rang = 1;; ++rang) {
            const QString fichier = chemin(base, rang);
            const std::optional<durable::FileStamp> etat = durable::stampOf(fichier);
            if (!etat) {
                if (rang == 1)
                    continue;
                break;
            }
            dernier = rang;
            // An empty file is never read for a header; only the emptiness of the last existing
            // file matters.
            dernier_vide = etat->size == 0;
            if (!dernier_vide && est_celle_de_la_ligne(entete_du_fichier(fichier, *etat)))
                destination = fichier;
        }
        if (destination.isEmpty()) {
            // For example, with ranks 1 to 3 existing, an empty rank 3 is reused and a non-empty
            // one leads to rank 4; with no file at all, dernier is 0 and rank 1 is created.
            destination = chemin(base, dernier_vide ? dernier : dernier + 1);
            if (!durable::createOrReplaceEmpty(destination, lignes_csv(entete)))
                continue;
            // Caching the written header with its stamp spares the next call from reading the file
            // back.
            if (const std::optional<durable::FileStamp> etat = durable::stampOf(destination))
                entetes_.insert(destination, {entete_de(entete), *etat});
        }
        return destination;
    }
    // After three lost creations the failure is reported as EEXIST on the first file's path.
    throw FileError(chemin(base, 1), systemReason(EEXIST));
}
