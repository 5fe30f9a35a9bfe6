/*
 * Loads and saves the program's two INI settings files. Each *Keys template names every key of one
 * dialog once: its section, name, member and default. The same template runs with a KeyReader when
 * loading and with a KeyWriter when saving. lecture_config reads the alert file and then the
 * general file, and collects each failure as a problem text instead of throwing. It then clears
 * leftovers and derives the periods and the BDPV time. Each save rewrites one file through
 * IniFile::update and turns a failure into a FileError whose message says whether the old or the
 * new content is in place.
 */
#include "state/settings_files.h"

#include "platform/base/atomic_write.h"
#include "platform/base/file_error.h"
#include "platform/base/file_sync.h"
#include "platform/base/int_text.h"
#include "platform/base/stored_table.h"

#include <QDir>

#include <functional>

namespace {

constexpr QStringView kPrg = u"CONFIG_PRG";
constexpr QStringView kBdpv = u"CONFIG_BDPV";
constexpr QStringView kCosm = u"CONFIG_COSM";
constexpr QStringView kMail = u"CONFIG_MAIL";
constexpr QStringView kAlerte = u"CONFIG_ALERTE";
// Read directly rather than through the key lists, in both CONFIG_MAIL and CONFIG_COSM; the value
// "OUI" means no table is read.
constexpr QStringView kTableauVide = u"TABLEAU VIDE";

// The record files, the yearly totals file and the production file.
bool isRecordFile(QStringView name) {
    // Case-sensitive suffix test, used as the leftover filter in the program folder, the record
    // folder and its "prod" subfolder.
    return name.endsWith(u".csv");
}

// Both the loader and the writers walk these key lists, so that the two
// agree on names, defaults and order. Io is KeyReader (S = Settings) or
// KeyWriter (S = const Settings).

template <class Io, class S> void prgKeys(Io& io, S& s) {
    // The last argument is the value a missing key reads as; KeyWriter ignores it. Several
    // defaults differ from the zero initialisers of Settings (MODE_INTERFACE 1, CPT_PROD 2), so a
    // loaded Settings with an empty file is not equal to a default-built one.
    io.integer(kPrg, u"PERIODE_ENR", s.periode_enr, 0);
    io.integer(kPrg, u"MODE_INTERFACE", s.mode_interface, 1);
    io.integer(kPrg, u"MODE_MONO_TRI", s.mode_mono_tri, 0);
    io.integer(kPrg, u"MODE_MONO_TRI_cpt2", s.mode_mono_tri_cpt2, 0);
    io.integer(kPrg, u"MODE_TIC_cpt1", s.mode_tic[0], 0);
    io.integer(kPrg, u"MODE_TIC_cpt2", s.mode_tic[1], 0);
    io.text(kPrg, u"NOM_CPT1", s.nom_cpt1, u"EDF");
    io.text(kPrg, u"NOM_CPT2", s.nom_cpt2, u"Solaire");
    io.text(kPrg, u"REPERTOIR_ENR", s.repertoir_enr, u"");
    io.integer(kPrg, u"TYPE_NOM_FICHIER", s.type_nom_fichier, 0);
    io.integer(kPrg, u"ENTETE_CSV", s.entete_csv, 0);
    io.integer(kPrg, u"REDEMARRAGE_AUTOMATIQUE", s.redemarrage_automatique, 0);
    io.integer(kPrg, u"FORMAT_DATE", s.format_date, 0);
    io.integer(kPrg, u"PTEC_A_ENREGISTRER", s.ptec_a_enregistrer, 0);
    io.integer(kPrg, u"MODE_ECHELLE_GRAPHE", s.mode_echelle_graphe, 0);
    io.integer(kPrg, u"GRAPHE IouPA", s.graphe_IouPA, 0);
    io.integer(kPrg, u"FICHIER_PROD_CSV", s.fichier_prod_csv, 0);
    io.integer(kPrg, u"CPT_PROD", s.cpt_prod, 2);
}

template <class Io, class S> void bdpvKeys(Io& io, S& s) {
    io.integer(kBdpv, u"BDPV actif", s.bdpv_actif, 0);
    io.text(kBdpv, u"nom utilisateur", s.bdpv_utilisateur, u"");
    // A secret has no fallback: it is restored through StoredSecrets, and a failure reads as
    // empty.
    io.secret(kBdpv, u"mot de passe", s.bdpv_mot_de_passe);
    // The default "2359" is later split by bdpvSendTime into hour 23 and minute 59.
    io.text(kBdpv, u"heure envoie BDPV", s.heure_envoie_bdpv, u"2359");
    io.integer(kBdpv, u"compteur production", s.compteur_production, 2);
}

// Without "TABLEAU VIDE", which belongs to the stored table.
template <class Io, class S> void cosmKeys(Io& io, S& s) {
    io.integer(kCosm, u"COSM actif", s.cosm_actif, 0);
    io.integer(kCosm, u"feed", s.cosm_feed, 0);
    io.secret(kCosm, u"key", s.cosm_key);
    // A position into the table of calcul_periode_cosm, not a number of minutes.
    io.integer(kCosm, u"Interval envoi", s.cosm_interval_envoi, 0);
}

// Without "TABLEAU VIDE", which belongs to the stored table.
template <class Io, class S> void mailKeys(Io& io, S& s) {
    // These keys span two sections of the alert file, CONFIG_MAIL and CONFIG_ALERTE; the SMTP port
    // stays text.
    io.integer(kMail, u"ACTIF", s.mail_actif, 0);
    io.text(kMail, u"EMETTEUR", s.mail_emetteur, u"test");
    io.text(kMail, u"DESTINATAIRE", s.mail_destinataire, u"test");
    io.text(kMail, u"SMTP", s.mail_smtp, u"test");
    io.text(kMail, u"PORT SMTP", s.mail_port_smtp, u"25");
    io.text(kMail, u"ENTETE", s.mail_entete, u"entête Mail");
    io.secret(kMail, u"PASSWORD", s.mail_password);
    io.text(kAlerte, u"REACTIVATION", s.alerte_reactivation, u"60");
    io.integer(kAlerte, u"REDEMARRAGE PC", s.redemarrage_pc, 0);
}

// Loader side of the key lists: integers and texts take the file's value or the fallback, and
// secret failures become problem texts.
class KeyReader {
public:
    KeyReader(const IniDocument& file, const StoredSecrets& secrets, QStringList& problems)
        : file_(file), secrets_(secrets), problems_(problems) {}

    void integer(QStringView section, QStringView key, int32_t& value, int32_t fallback) {
        value = file_.readInteger(section, key, fallback);
    }
    void text(QStringView section, QStringView key, QString& value, QStringView fallback) {
        value = file_.readString(section, key, fallback.toString());
    }
    void secret(QStringView section, QStringView key, QString& value) {
        // Only FileError is caught; the member is cleared so a failed secret never keeps an
        // earlier value.
        try {
            value = secrets_.read(file_, section, key);
        } catch (const FileError& error) {
            value.clear();
            problems_.append(error.message());
        }
    }

private:
    const IniDocument& file_;
    const StoredSecrets& secrets_;
    QStringList& problems_;
};

// Writer side: it has the same member signatures as KeyReader but takes the values by const, so
// the templates compile with a const Settings. An exception from a secret write propagates and
// aborts the whole update.
class KeyWriter {
public:
    KeyWriter(IniDocument& file, const StoredSecrets& secrets) : file_(file), secrets_(secrets) {}

    void integer(QStringView section, QStringView key, int32_t value, int32_t) {
        file_.setInteger(section, key, value);
    }
    void text(QStringView section, QStringView key, const QString& value, QStringView) {
        file_.setString(section, key, value);
    }
    void secret(QStringView section, QStringView key, const QString& value) {
        secrets_.write(file_, section, key, value);
    }

private:
    IniDocument& file_;
    const StoredSecrets& secrets_;
};

// One save: the file's new content is made in memory from its current one,
// then replaces it at once. A failure up to the replacement leaves the file
// as it was; a failure to flush the folder after it leaves the new settings
// in place, not known to survive a power cut. Each message says which.
void save(const QString& path, const StoredSecrets& secrets,
          const std::function<void(KeyWriter&, IniDocument&)>& write) {
    // Handlers are tried in order, and the folder-sync one is listed first so it keeps its own
    // message.
    try {
        // The callback edits the file's current document, so keys that the writer does not touch
        // stay as they were.
        IniFile(path).update([&](IniDocument& file) {
            KeyWriter writer(file, secrets);
            write(writer, file);
        });
    } catch (const FolderSyncError& error) {
        throw FileError(error.path(),
                        QStringLiteral("les nouveaux réglages sont en place mais pourraient ne pas "
                                       "survivre à une coupure de courant (synchronisation du "
                                       "dossier : %1)")
                            .arg(error.reason()));
    } catch (const FileError& error) {
        throw FileError(error.path(),
                        error.reason() +
                            QStringLiteral("; le fichier garde ses réglages précédents"));
    }
}

// A file that cannot be read is taken as empty, as a missing one is.
IniDocument readOrEmpty(const QString& path, QStringList& problems) {
    // Reading as empty makes every key of that file fall back to its default.
    try {
        return IniFile(path).read();
    } catch (const FileError& error) {
        problems.append(error.message());
        return IniDocument(path, {});
    }
}

// A table that cannot be read is left as it is, and said.
bool readTable(const IniDocument& file, TextGrid& grid, QStringList& problems) {
    // A false result, whether the read failed or returned nothing, keeps the caller from updating
    // its row count.
    try {
        return stored_table::read(file, grid);
    } catch (const FileError& error) {
        problems.append(error.message());
        return false;
    }
}

} // namespace

SettingsFiles::SettingsFiles(QString programFolder, const StoredSecrets& secrets)
    : programFolder_(std::move(programFolder)), secrets_(secrets) {}

QString SettingsFiles::teleinfoPath() const {
    return QDir(programFolder_).filePath(kTeleinfoFile.toString());
}

QString SettingsFiles::alertesPath() const {
    return QDir(programFolder_).filePath(kAlertesFile.toString());
}

QStringList SettingsFiles::lecture_config(Settings& settings, TextGrid& StringGrid_prog,
                                          TextGrid& StringGrid_datastream) const {
    // Clears leftovers beside the two INI files and any .csv in the program folder before anything
    // is read.
    file_sync::removeLeftovers(programFolder_, [](QStringView name) {
        return name == kTeleinfoFile || name == kAlertesFile || isRecordFile(name);
    });
    QStringList problems;

    const IniDocument alertes = readOrEmpty(alertesPath(), problems);
    KeyReader alertesReader(alertes, secrets_, problems);
    mailKeys(alertesReader, settings);
    // A missing key reads as "OUI", so no table is loaded.
    settings.mail_tableau_vide = alertes.readString(kMail, kTableauVide, QStringLiteral("OUI"));
    // When the key is "OUI" or the table fails to read, nb_alertes is left unchanged.
    if (settings.mail_tableau_vide != u"OUI" && readTable(alertes, StringGrid_prog, problems))
        settings.nb_alertes = StringGrid_prog.rowCount();

    const IniDocument teleinfo = readOrEmpty(teleinfoPath(), problems);
    KeyReader teleinfoReader(teleinfo, secrets_, problems);
    prgKeys(teleinfoReader, settings);
    bdpvKeys(teleinfoReader, settings);
    // An unparsable time gives -1 for both hour and minute; for example "ab59" fails on its first
    // pair.
    const BdpvTime time = bdpvSendTime(settings.heure_envoie_bdpv).value_or(BdpvTime{-1, -1});
    settings.bdpv_heure = time.heure;
    settings.bdpv_minute = time.minute;
    cosmKeys(teleinfoReader, settings);
    settings.cosm_tableau_vide = teleinfo.readString(kCosm, kTableauVide, QStringLiteral("OUI"));
    // Unlike the alert table, a stored "OUI" sets the count to 0, while a failed read leaves it
    // unchanged.
    if (settings.cosm_tableau_vide != u"OUI") {
        if (readTable(teleinfo, StringGrid_datastream, problems))
            settings.nb_datastreams = StringGrid_datastream.rowCount();
    } else {
        settings.nb_datastreams = 0;
    }

    // Runs after prgKeys because repertoir_enr comes from the general file; an empty folder skips
    // both clean-ups.
    if (!settings.repertoir_enr.isEmpty()) {
        file_sync::removeLeftovers(settings.repertoir_enr, isRecordFile);
        file_sync::removeLeftovers(settings.repertoir_enr + QStringLiteral("/prod"), isRecordFile);
    }

    // Derived last, because both depend on keys read above.
    calcul_periode_enr(settings);
    calcul_periode_cosm(settings);
    return problems;
}

void SettingsFiles::saveGeneralSettings(const Settings& settings) const {
    save(teleinfoPath(), secrets_,
         [&](KeyWriter& writer, IniDocument&) { prgKeys(writer, settings); });
}

void SettingsFiles::saveBdpvSettings(const Settings& settings) const {
    save(teleinfoPath(), secrets_,
         [&](KeyWriter& writer, IniDocument&) { bdpvKeys(writer, settings); });
}

void SettingsFiles::saveCosmSettings(const Settings& settings,
                                     const TextGrid& StringGrid_datastream) const {
    save(teleinfoPath(), secrets_, [&](KeyWriter& writer, IniDocument& file) {
        cosmKeys(writer, settings);
        stored_table::write(file, StringGrid_datastream, kCosm);
    });
}

void SettingsFiles::saveAlertSettings(const Settings& settings,
                                      const TextGrid& StringGrid_prog) const {
    save(alertesPath(), secrets_, [&](KeyWriter& writer, IniDocument& file) {
        mailKeys(writer, settings);
        stored_table::write(file, StringGrid_prog, kMail);
    });
}

// The period is looked up by position, and any out-of-range or negative position gives 60000.
// Position 2 gives 600000 ms, position 6 gives 1 (the full-hour marker) and position 7 gives
// 10000.
void calcul_periode_enr(Settings& settings) {
    static constexpr int32_t kPeriods[] = {60000,   300000,  600000, 900000,
                                           1800000, 3600000, 1,      10000};
    const int32_t position = settings.periode_enr;
    settings.periode_sauv_ms =
        position >= 0 && position < int32_t(std::size(kPeriods)) ? kPeriods[position] : 60000;
}

// Looked up by position, with 1 minute for anything outside the table: position 3 gives 10 minutes
// and position 9 gives 1.
void calcul_periode_cosm(Settings& settings) {
    static constexpr int32_t kPeriods[] = {1, 3, 5, 10, 15, 60};
    const int32_t position = settings.cosm_interval_envoi;
    settings.periode_cosm_min =
        position >= 0 && position < int32_t(std::size(kPeriods)) ? kPeriods[position] : 1;
}

std::optional<BdpvTime> bdpvSendTime(const QString& heure_envoie_bdpv) {
    // mid clips to the text, so a short text gives short or empty pairs. For example, "0930"
    // splits into "09" and "30", giving hour 9 and minute 30.
    const std::optional<int32_t> heure = parseInt32(QStringView(heure_envoie_bdpv).mid(0, 2));
    const std::optional<int32_t> minute = parseInt32(QStringView(heure_envoie_bdpv).mid(2, 2));
    if (!heure || !minute)
        return std::nullopt;
    return BdpvTime{*heure, *minute};
}
