#include "recording/records/file_series.h"

#include "platform/base/cp1252.h"
#include "platform/base/file_error.h"
#include "platform/base/system_reason.h"
#include "recording/records/csv_text.h"
#include "recording/records/durable_file.h"

#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

// More than any header of three lines.
constexpr qsizetype octets_entete_max = 16384;
constexpr int lignes_entete_max = 3;
// New files tried when another program creates each one first.
constexpr int essais_creation = 3;

// The first lines of the file. Raises FileError.
QStringList premieres_lignes(const QString& chemin) {
    const int fd = ::open(QFile::encodeName(chemin).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw FileError(chemin, systemReason());
    QByteArray debut(octets_entete_max, Qt::Uninitialized);
    qsizetype lus = 0;
    while (lus < debut.size()) {
        const ssize_t n = ::read(fd, debut.data() + lus, size_t(debut.size() - lus));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int erreur = errno;
            ::close(fd);
            throw FileError(chemin, systemReason(erreur));
        }
        if (n == 0)
            break;
        lus += n;
    }
    ::close(fd);
    debut.truncate(lus);
    return cp1252::splitLines(cp1252::decode(debut)).mid(0, lignes_entete_max);
}

} // namespace

FileSeries::FileSeries(QString debut_entete) : debut_entete_(std::move(debut_entete)) {}

QString FileSeries::chemin(const QString& base, int rang) {
    return rang == 1 ? base + QStringLiteral(".csv")
                     : base + u'-' + QString::number(rang) + QStringLiteral(".csv");
}

void FileSeries::oublie() {
    entetes_.clear();
}

std::optional<QString> FileSeries::ligne_entete_de(const QString& chemin) {
    const auto lue = entetes_.constFind(chemin);
    if (lue != entetes_.cend())
        return *lue;
    std::optional<QString> trouvee;
    for (const QString& ligne : premieres_lignes(chemin)) {
        if (ligne.startsWith(debut_entete_)) {
            trouvee = ligne;
            break;
        }
    }
    entetes_.insert(chemin, trouvee);
    return trouvee;
}

void FileSeries::ajoute(const QString& base, const QString& ligne_entete, const QStringList& entete,
                        const QString& ligne) {
    durable::append(fichier(base, ligne_entete, entete), lignes_csv({ligne}));
}

QString FileSeries::fichier(const QString& base, const QString& ligne_entete,
                            const QStringList& entete) {
    if (base != base_) {
        oublie();
        base_ = base;
    }
    for (int essai = 0; essai < essais_creation; ++essai) {
        // The first file, which may be missing, then the counter files up to
        // the first one missing; the newest whose header line is the row's
        // takes it.
        QString destination;
        int dernier = 0;
        bool dernier_vide = false;
        for (int rang = 1;; ++rang) {
            const QString fichier = chemin(base, rang);
            if (!durable::exists(fichier)) {
                if (rang == 1)
                    continue;
                break;
            }
            dernier = rang;
            dernier_vide = !durable::hasContent(fichier);
            if (dernier_vide)
                entetes_.remove(fichier);
            else if (ligne_entete_de(fichier) == ligne_entete)
                destination = fichier;
        }
        if (destination.isEmpty()) {
            destination = chemin(base, dernier_vide ? dernier : dernier + 1);
            if (!durable::createOrReplaceEmpty(destination, lignes_csv(entete))) {
                entetes_.remove(destination);
                continue;
            }
            entetes_.insert(destination, ligne_entete);
        }
        return destination;
    }
    throw FileError(chemin(base, 1), systemReason(EEXIST));
}
