/*
 * Tests how SettingsFiles loads (lecture_config) and saves (saveGeneralSettings, saveBdpvSettings,
 * saveCosmSettings, saveAlertSettings) the two ini files, teleinfo and alertes, kept in a
 * temporary program folder. Secrets go through a StoredSecrets that keeps its key in a second
 * temporary folder. Each test writes raw CP1252 bytes or calls the saves, then loads into the
 * fixture's Settings and its two grids. It checks the values, the problem messages and the bytes
 * left on disk. The cases cover defaults, the table flag, the period lists, the BDPV time, key
 * order, round trips, older-form secrets, files that are no regular file, keys that cannot seal a
 * secret and saves cut short by a full disk.
 */
#include "platform/base/cp1252.h"
#include "platform/base/file_error.h"
#include "state/settings_files.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/files.h"

#include <QDir>
#include <QTemporaryDir>

#include <functional>
#include <sys/stat.h>
#include <unistd.h>

#include "tests/support/qt_printers.h"

#include <gtest/gtest.h>

namespace {

// The key handed to crypt_decrypt_xor to write secrets in the older form, which a load must still
// read.
const QString kOlderFormKey = QStringLiteral("€");

// Member order matters: both temporary folders are declared before secrets_ and files_, so they
// exist when those members are built from their paths.
class SettingsFilesTest : public ::testing::Test {
protected:
    SettingsFilesTest() {
        // Load leaves this 1 whenever it reads no alert table, so the tests compare against this
        // baseline.
        settings_.nb_alertes = 1; // as the alert dialog sets it when it is created
    }

    QString teleinfo() const { return files_.teleinfoPath(); }
    QString alertes() const { return files_.alertesPath(); }
    void put(const QString& path, const QByteArray& content) const { putFileBytes(path, content); }
    // Fills settings_, prog_ and datastream_ in place and returns one message per problem; an
    // empty list means a clean load.
    QStringList load() { return files_.lecture_config(settings_, prog_, datastream_); }
    QStringList lines(const QString& path) const {
        // Splitting on CRLF with SkipEmptyParts drops the piece after the final CRLF, so the list
        // holds only real lines.
        return cp1252::decode(fileBytes(path)).split("\r\n", Qt::SkipEmptyParts);
    }

    QTemporaryDir program_;
    QTemporaryDir config_;
    StoredSecrets secrets_{config_.path()};
    // With its trailing separator, as the program gives its folder.
    SettingsFiles files_{program_.path() + u'/', secrets_};
    Settings settings_;
    // The grids' starting sizes; a test that finds them equal to fresh 17x1 and 5x1 grids knows
    // the load did not read that table.
    TextGrid prog_{17, 1};
    TextGrid datastream_{5, 1};
};

// An alert table of the dialog's usual size, 17 columns of 20 rows.
TextGrid alertTable(const QString& text) {
    // Each cell reads "text col.row", so cell (3, 7) of alertTable("old") is "old 3.7"; 340 such
    // cells make a save large enough for the disk-full test.
    TextGrid grid(17, 20);
    for (int col = 0; col < grid.colCount(); ++col) {
        for (int row = 0; row < grid.rowCount(); ++row)
            grid.setCell(col, row, QStringLiteral("%1 %2.%3").arg(text).arg(col).arg(row));
    }
    return grid;
}

// Cells are "c<col>r<row>", so column 2 holds "c2r0" and "c2r1"; a save writes them as "0=c2r0"
// and "1=c2r1" under section [2].
TextGrid twoRowGrid(int colCount) {
    TextGrid grid(colCount, 2);
    for (int col = 0; col < colCount; ++col) {
        grid.setCell(col, 0, QStringLiteral("c%1r0").arg(col));
        grid.setCell(col, 1, QStringLiteral("c%1r1").arg(col));
    }
    return grid;
}

} // namespace

TEST_F(SettingsFilesTest, WithNeitherFilePresentEveryKeyTakesItsDefault) {
    // No file exists yet, so a clean load must report nothing and fall back on defaults.
    EXPECT_TRUE(load().isEmpty());

    // Built from a default Settings with only the fields that the load's defaults change.
    Settings expected;
    expected.periode_enr = 0;
    expected.mode_interface = 1;
    expected.nom_cpt1 = "EDF";
    expected.nom_cpt2 = "Solaire";
    expected.cpt_prod = 2;
    expected.heure_envoie_bdpv = "2359";
    expected.compteur_production = 2;
    expected.cosm_tableau_vide = "OUI";
    expected.mail_emetteur = "test";
    expected.mail_destinataire = "test";
    expected.mail_smtp = "test";
    expected.mail_port_smtp = "25";
    expected.mail_entete = QStringLiteral("entête Mail");
    expected.alerte_reactivation = "60";
    expected.mail_tableau_vide = "OUI";
    // 60000 ms is what PERIODE_ENR 0 gives, and 23 and 59 are cut from the default time "2359".
    expected.periode_sauv_ms = 60000;
    expected.periode_cosm_min = 1;
    expected.bdpv_heure = 23;
    expected.bdpv_minute = 59;
    expected.nb_alertes = 1;
    expected.nb_datastreams = 0;
    EXPECT_TRUE(settings_ == expected);
    // The TIC modes and the three active flags are also checked one by one, so a failure names the
    // field.
    EXPECT_EQ(settings_.mode_tic, (std::array<int32_t, 2>{0, 0}));
    EXPECT_EQ(settings_.mail_actif, 0);
    EXPECT_EQ(settings_.bdpv_actif, 0);
    EXPECT_EQ(settings_.cosm_actif, 0);

    EXPECT_EQ(prog_, TextGrid(17, 1));
    EXPECT_EQ(datastream_, TextGrid(5, 1));
    // A load only reads; it must not create either file.
    EXPECT_TRUE(QDir(program_.path()).isEmpty()) << "loading wrote a file";
}

// A missing flag or exactly "OUI" skips the tables, while "oui" and "NON" read them. Without a
// [GENERAL] section nothing is read and nb_datastreams keeps the 7 set before the load. A skipped
// table with [GENERAL] present sets it to 0.
TEST_F(SettingsFilesTest, TheTablesAreReadOnlyWhenTheirFlagIsNotExactlyOui) {
    const QByteArray table = "[GENERAL]\r\nCOLCOUNT=3\r\nROWCOUNT=2\r\n[0]\r\n0=a\r\n1=b\r\n";
    const struct {
        const char* flagLine; // in the owner's section
        bool general;
        bool read;
        int32_t nbDatastreams; // 7 before loading
    } cases[] = {
        {"TABLEAU VIDE=OUI\r\n", true, false, 0},  {"", true, false, 0},
        {"TABLEAU VIDE=oui\r\n", true, true, 2},   {"TABLEAU VIDE=NON\r\n", true, true, 2},
        {"TABLEAU VIDE=NON\r\n", false, false, 7},
    };
    // Both files are rewritten and every loaded member is reset on each pass, because each load
    // writes into the same fixture members.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.flagLine) + (c.general ? "with [GENERAL]" : "no [GENERAL]"));
        put(alertes(), "[CONFIG_MAIL]\r\n" + QByteArray(c.flagLine) + (c.general ? table : ""));
        put(teleinfo(), "[CONFIG_COSM]\r\n" + QByteArray(c.flagLine) + (c.general ? table : ""));
        settings_ = Settings();
        settings_.nb_alertes = 1;
        settings_.nb_datastreams = 7;
        prog_ = TextGrid(17, 1);
        datastream_ = TextGrid(5, 1);
        load();
        // The table has 3 columns and 2 rows; [0] 1=b lands in cell (0, 1), nb_alertes takes
        // ROWCOUNT 2 and both files give the same grid.
        if (c.read) {
            EXPECT_EQ(prog_.colCount(), 3);
            EXPECT_EQ(prog_.cell(0, 1), "b");
            EXPECT_EQ(settings_.nb_alertes, 2);
            EXPECT_EQ(datastream_, prog_);
        } else {
            EXPECT_EQ(prog_, TextGrid(17, 1));
            EXPECT_EQ(settings_.nb_alertes, 1);
            EXPECT_EQ(datastream_, TextGrid(5, 1));
        }
        EXPECT_EQ(settings_.nb_datastreams, c.nbDatastreams);
    }
}

// A ROWCOUNT of two thousand million rows is refused in both files, one message each, and the keys
// before the table still load, as NOM_CPT1 shows.
TEST_F(SettingsFilesTest, AHandEditedTableTooLargeToHoldIsReportedAndNotRead) {
    const QByteArray table = "[GENERAL]\r\nCOLCOUNT=17\r\nROWCOUNT=2000000000\r\n[0]\r\n0=a\r\n";
    put(alertes(), "[CONFIG_MAIL]\r\nTABLEAU VIDE=NON\r\n" + table);
    put(teleinfo(),
        "[CONFIG_PRG]\r\nNOM_CPT1=Maison\r\n[CONFIG_COSM]\r\nTABLEAU VIDE=NON\r\n" + table);
    const QStringList problems = load();
    ASSERT_EQ(problems.size(), 2);
    // The first message belongs to the alertes file, which the load reads first, and quotes the
    // count it refused.
    EXPECT_TRUE(problems[0].startsWith(alertes())) << problems[0].toStdString();
    EXPECT_TRUE(problems[0].contains("ROWCOUNT 2000000000")) << problems[0].toStdString();
    EXPECT_EQ(prog_, TextGrid(17, 1));
    EXPECT_EQ(settings_.nb_alertes, 1);
    EXPECT_EQ(datastream_, TextGrid(5, 1));
    EXPECT_EQ(settings_.nb_datastreams, 0);
    EXPECT_EQ(settings_.nom_cpt1, "Maison");
}

// PERIODE_ENR indexes a list of save periods (0 to 7 give 60000 down to 10000 ms). Interval envoi
// indexes a list of minutes (0 to 5 give 1 to 60). Any other value, negative or text falls back to
// one minute.
TEST_F(SettingsFilesTest, ThePeriodsFallBackToOneMinuteForValuesOutsideTheirLists) {
    const struct {
        const char* value;
        int32_t sauvMs;
        int32_t cosmMin;
    } cases[] = {
        {"0", 60000, 1},    {"1", 300000, 3},   {"2", 600000, 5}, {"3", 900000, 10},
        {"4", 1800000, 15}, {"5", 3600000, 60}, {"6", 1, 1},      {"7", 10000, 1},
        {"8", 60000, 1},    {"9", 60000, 1},    {"-1", 60000, 1}, {"-2147483648", 60000, 1},
        {"abc", 60000, 1},
    };
    for (const auto& c : cases) {
        // The same value goes into both keys, so one pass checks both lists.
        put(teleinfo(), QByteArray("[CONFIG_PRG]\r\nPERIODE_ENR=") + c.value +
                            "\r\n[CONFIG_COSM]\r\nInterval envoi=" + c.value + "\r\n");
        load();
        EXPECT_EQ(settings_.periode_sauv_ms, c.sauvMs) << c.value;
        EXPECT_EQ(settings_.periode_cosm_min, c.cosmMin) << c.value;
    }
    // The two calculations also work straight from the fields, with no load: index 6 gives 1 ms
    // and COSM index 4 gives 15 minutes.
    settings_.periode_enr = 6;
    calcul_periode_enr(settings_);
    EXPECT_EQ(settings_.periode_sauv_ms, 1);
    settings_.cosm_interval_envoi = 4;
    calcul_periode_cosm(settings_);
    EXPECT_EQ(settings_.periode_cosm_min, 15);
}

// The first two characters give the hour and the next two the minutes. A leading space is
// accepted, extra characters are ignored and values such as 25:70 are not range-checked. Anything
// shorter or not numeric gives -1, which never matches a clock time.
TEST_F(SettingsFilesTest, TheBdpvSendTimeIsCutFromFourCharactersAndAMalformedOneNeverMatches) {
    const struct {
        const char* value;
        int32_t heure;
        int32_t minute;
    } cases[] = {
        {"0730", 7, 30},  {" 830", 8, 30}, {"2359", 23, 59}, {"2570", 25, 70}, {"07305", 7, 30},
        {"7:30", -1, -1}, {"07", -1, -1},  {"", -1, -1},     {"ab30", -1, -1},
    };
    for (const auto& c : cases) {
        // The value sits between single quotes in the file; the load keeps it exactly, without the
        // quotes.
        put(teleinfo(), QByteArray("[CONFIG_BDPV]\r\nheure envoie BDPV='") + c.value +
                            "'\r\ncompteur production=1\r\n");
        load();
        EXPECT_EQ(settings_.heure_envoie_bdpv, c.value);
        EXPECT_EQ(settings_.bdpv_heure, c.heure) << c.value;
        EXPECT_EQ(settings_.bdpv_minute, c.minute) << c.value;
        // The key after the time must still be read, so a malformed time does not stop the rest of
        // the section.
        EXPECT_EQ(settings_.compteur_production, 1) << "loading stopped at " << c.value;
    }
}

// Each save writes only its own sections, with every key present and in a fixed order, even keys
// left at their defaults.
TEST_F(SettingsFilesTest, EachSaveWritesItsOwnKeysInOrder) {
    Settings s;
    s.periode_enr = 3;
    s.mode_tic = {1, -1};
    s.nom_cpt1 = QStringLiteral("Maison é");
    s.cpt_prod = 1;
    s.heure_envoie_bdpv = "0730";
    s.bdpv_mot_de_passe = "bdpv-secret";
    s.cosm_feed = 4242;
    s.cosm_key = "cosm-secret";
    s.mail_password = "mail-secret";
    s.alerte_reactivation = "0060";
    files_.saveGeneralSettings(s);
    files_.saveBdpvSettings(s);
    files_.saveCosmSettings(s, twoRowGrid(5));
    files_.saveAlertSettings(s, twoRowGrid(17));

    QStringList teleinfoLines = lines(teleinfo());
    QStringList alertesLines = lines(alertes());
    for (QStringList* list : {&teleinfoLines, &alertesLines}) {
        for (QString& line : *list) {
            // Sealed secrets begin with "SBX1:" and their bytes differ from run to run; the check
            // above zero needs the key name before it, and the rest of the value is masked.
            const qsizetype protectedAt = line.indexOf("=SBX1:");
            if (protectedAt > 0)
                line = line.left(protectedAt) + "=<protected>";
        }
    }
    // The teleinfo file holds the general, BDPV and COSM sections, then the five-column stream
    // table. TABLEAU VIDE is written as NON though the test never set it.
    QStringList expectedTeleinfo = {
        "[CONFIG_PRG]",
        "PERIODE_ENR=3",
        "MODE_INTERFACE=0",
        "MODE_MONO_TRI=0",
        "MODE_MONO_TRI_cpt2=0",
        "MODE_TIC_cpt1=1",
        "MODE_TIC_cpt2=-1",
        "NOM_CPT1=Maison é",
        "NOM_CPT2=",
        "REPERTOIR_ENR=",
        "TYPE_NOM_FICHIER=0",
        "ENTETE_CSV=0",
        "REDEMARRAGE_AUTOMATIQUE=0",
        "FORMAT_DATE=0",
        "PTEC_A_ENREGISTRER=0",
        "MODE_ECHELLE_GRAPHE=0",
        "GRAPHE IouPA=0",
        "FICHIER_PROD_CSV=0",
        "CPT_PROD=1",
        "[CONFIG_BDPV]",
        "BDPV actif=0",
        "nom utilisateur=",
        "mot de passe=<protected>",
        "heure envoie BDPV=0730",
        "compteur production=0",
        "[CONFIG_COSM]",
        "COSM actif=0",
        "feed=4242",
        "key=<protected>",
        "Interval envoi=0",
        "TABLEAU VIDE=NON",
        "[GENERAL]",
        "COLCOUNT=5",
        "ROWCOUNT=2",
    };
    // The alertes file holds the mail and alert sections, then the 17-column alert table.
    QStringList expectedAlertes = {
        "[CONFIG_MAIL]",
        "ACTIF=0",
        "EMETTEUR=",
        "DESTINATAIRE=",
        "SMTP=",
        "PORT SMTP=",
        "ENTETE=",
        "PASSWORD=<protected>",
        "TABLEAU VIDE=NON",
        "[CONFIG_ALERTE]",
        "REACTIVATION=0060",
        "REDEMARRAGE PC=0",
        "[GENERAL]",
        "COLCOUNT=17",
        "ROWCOUNT=2",
    };
    // Columns 0 to 4 go into both expected lists and columns 5 to 16 only into the alertes list,
    // since the stream table has five columns and the alert table seventeen.
    for (int col = 0; col < 17; ++col) {
        QStringList& expected = col < 5 ? expectedTeleinfo : expectedAlertes;
        expected << QStringLiteral("[%1]").arg(col) << QStringLiteral("0=c%1r0").arg(col)
                 << QStringLiteral("1=c%1r1").arg(col);
        if (col < 5)
            expectedAlertes << QStringLiteral("[%1]").arg(col) << QStringLiteral("0=c%1r0").arg(col)
                            << QStringLiteral("1=c%1r1").arg(col);
    }
    EXPECT_EQ(teleinfoLines, expectedTeleinfo);
    EXPECT_EQ(alertesLines, expectedAlertes);
}

// Sections owned by the COSM save, including an unknown key, must come out byte for byte at the
// file's start. The general and BDPV sections are added after them.
TEST_F(SettingsFilesTest, ASaveLeavesTheOtherSectionsAsTheyAre) {
    const QByteArray others = "[CONFIG_COSM]\r\nfeed=12\r\nkey=\r\nhand=kept\r\n"
                              "[GENERAL]\r\nCOLCOUNT=5\r\nROWCOUNT=1\r\n[0]\r\n0=stream\r\n";
    put(teleinfo(), others);
    Settings s;
    // A password makes the BDPV save seal a secret as well.
    s.bdpv_mot_de_passe = "x";
    files_.saveGeneralSettings(s);
    files_.saveBdpvSettings(s);
    EXPECT_TRUE(fileBytes(teleinfo()).startsWith(others));
}

// Every field saved by the four saves loads back equal, apart from the fields the load works out
// itself.
TEST_F(SettingsFilesTest, WhatIsSavedLoadsBackAtTheNextStart) {
    Settings saved;
    saved.periode_enr = 7;
    saved.mode_interface = 0;
    saved.mode_mono_tri = 1;
    saved.mode_mono_tri_cpt2 = 2;
    saved.mode_tic = {1, 0};
    saved.nom_cpt1 = QStringLiteral("Cuisine « été »");
    saved.nom_cpt2 = "PV";
    saved.repertoir_enr = "/home/moi/relevés";
    saved.type_nom_fichier = 1;
    saved.entete_csv = 1;
    saved.redemarrage_automatique = 1;
    saved.format_date = 1;
    saved.ptec_a_enregistrer = 1;
    saved.mode_echelle_graphe = 1;
    saved.graphe_IouPA = 1;
    saved.fichier_prod_csv = 1;
    saved.cpt_prod = 1;
    saved.bdpv_actif = 1;
    saved.bdpv_utilisateur = "moi";
    saved.bdpv_mot_de_passe = QStringLiteral("pâss");
    saved.heure_envoie_bdpv = " 815";
    saved.compteur_production = 1;
    saved.cosm_actif = 1;
    saved.cosm_feed = 99;
    // Characters that mean something in an ini line must survive the round trip.
    saved.cosm_key = "K3Y=;[x]";
    saved.cosm_interval_envoi = 3;
    saved.mail_actif = 1;
    saved.mail_emetteur = "moi@example.org";
    saved.mail_destinataire = "a@example.org;b@example.org";
    saved.mail_smtp = "smtp.example.org";
    saved.mail_port_smtp = "587";
    saved.mail_entete = "Alerte";
    saved.mail_password = "mot de passe";
    saved.alerte_reactivation = "15";
    saved.redemarrage_pc = 1;
    TextGrid alerts = twoRowGrid(17);
    // An empty cell must load back empty, not shift the table.
    alerts.setCell(4, 1, "");
    TextGrid streams = twoRowGrid(5);
    files_.saveGeneralSettings(saved);
    files_.saveBdpvSettings(saved);
    files_.saveCosmSettings(saved, streams);
    files_.saveAlertSettings(saved, alerts);

    EXPECT_TRUE(load().isEmpty());
    Settings expected = saved;
    // The saves write NON for both flags. PERIODE_ENR 7 gives 10000 ms, COSM index 3 gives 10
    // minutes, " 815" is cut into 8:15, and both tables have two rows.
    expected.cosm_tableau_vide = "NON";
    expected.mail_tableau_vide = "NON";
    expected.periode_sauv_ms = 10000;
    expected.periode_cosm_min = 10;
    expected.bdpv_heure = 8;
    expected.bdpv_minute = 15;
    expected.nb_alertes = 2;
    expected.nb_datastreams = 2;
    EXPECT_TRUE(settings_ == expected);
    EXPECT_EQ(prog_, alerts);
    EXPECT_EQ(datastream_, streams);
}

TEST_F(SettingsFilesTest, OlderFormSecretsAreReadAndTheNextSavesLeaveOnlyTheProtectedForm) {
    const QString mail = QStringLiteral("mail pass"), bdpv = QStringLiteral("bdpv-pass"),
                  cosm = QStringLiteral("c0sm-kéy");
    // The secrets are written as the CP1252 bytes of their XOR form under kOlderFormKey.
    put(alertes(), "[CONFIG_MAIL]\r\nPASSWORD=" +
                       cp1252::encode(crypt_decrypt_xor(mail, kOlderFormKey)) + "\r\n");
    put(teleinfo(),
        "[CONFIG_BDPV]\r\nmot de passe=" + cp1252::encode(crypt_decrypt_xor(bdpv, kOlderFormKey)) +
            "\r\n[CONFIG_COSM]\r\nkey=" + cp1252::encode(crypt_decrypt_xor(cosm, kOlderFormKey)) +
            "\r\n");
    EXPECT_TRUE(load().isEmpty());
    EXPECT_EQ(settings_.mail_password, mail);
    EXPECT_EQ(settings_.bdpv_mot_de_passe, bdpv);
    EXPECT_EQ(settings_.cosm_key, cosm);

    // Saving again must replace each older-form secret with the protected form. Neither the plain
    // text nor the XOR form may be left in either file.
    files_.saveAlertSettings(settings_, prog_);
    files_.saveBdpvSettings(settings_);
    files_.saveCosmSettings(settings_, datastream_);
    const IniDocument alertesIni = IniFile(alertes()).read();
    const IniDocument teleinfoIni = IniFile(teleinfo()).read();
    EXPECT_TRUE(StoredSecrets::isProtected(alertesIni.readString(u"CONFIG_MAIL", u"PASSWORD", {})));
    EXPECT_TRUE(
        StoredSecrets::isProtected(teleinfoIni.readString(u"CONFIG_BDPV", u"mot de passe", {})));
    EXPECT_TRUE(StoredSecrets::isProtected(teleinfoIni.readString(u"CONFIG_COSM", u"key", {})));
    const QString content = cp1252::decode(fileBytes(alertes()) + fileBytes(teleinfo()));
    for (const QString& secret : {mail, bdpv, cosm}) {
        EXPECT_FALSE(content.contains(secret));
        EXPECT_FALSE(content.contains(crypt_decrypt_xor(secret, kOlderFormKey)));
    }

    Settings again;
    // A fresh Settings reads the protected forms back to the same secrets.
    files_.lecture_config(again, prog_, datastream_);
    EXPECT_EQ(again.mail_password, mail);
    EXPECT_EQ(again.bdpv_mot_de_passe, bdpv);
    EXPECT_EQ(again.cosm_key, cosm);
}

TEST_F(SettingsFilesTest, ASecretThatCannotBeRestoredIsReportedAndTheRestStillLoads) {
    Settings s;
    s.mail_password = "hidden-secret";
    s.mail_smtp = "smtp.example.org";
    files_.saveAlertSettings(s, prog_);
    // Without the key file the sealed password cannot be opened.
    QFile::remove(config_.filePath("secret.key"));

    const QStringList problems = load();
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(alertes())) << problems[0].toStdString();
    EXPECT_TRUE(problems[0].contains("PASSWORD"));
    // The message names the file and the key but never the secret.
    EXPECT_FALSE(problems[0].contains("hidden-secret"));
    EXPECT_EQ(settings_.mail_password, "");
    EXPECT_EQ(settings_.mail_smtp, "smtp.example.org");
    // The saved empty REACTIVATION loads as empty, not as its default "60", which shows the rest
    // of the file was read.
    EXPECT_EQ(settings_.alerte_reactivation, "");
}

// The start-up never waits on a pipe nor reads a device without end: a
// settings file that is no regular file of a settings file's size is
// reported and its keys take their defaults; a save does not replace it.
TEST_F(SettingsFilesTest, ASettingsFileThatIsNoRegularFileIsReportedAndTheDefaultsApply) {
    EXPECT_EQ(teleinfo(), program_.path() + "/teleinfo_cfg.ini");
    // The path in the system's encoding, for the POSIX calls below.
    const QByteArray entry = QFile::encodeName(teleinfo());
    const struct {
        const char* name;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"folder", [&] { QDir(program_.path()).mkdir("teleinfo_cfg.ini"); },
         "n'est pas un fichier ordinaire"},
        {"pipe", [&] { ::mkfifo(entry.constData(), 0600); }, "n'est pas un fichier ordinaire"},
        {"link to /dev/zero", [&] { QFile::link("/dev/zero", teleinfo()); },
         "n'est pas un fichier ordinaire"},
        {"too large",
         [&] {
             QFile file(teleinfo());
             file.open(QIODevice::WriteOnly);
             file.resize(IniFile::kMaxFileSize + 1);
         },
         "contient 16777217 octets"},
    };
    // A valid alertes file shows that only the bad file falls back to defaults.
    put(alertes(), "[CONFIG_MAIL]\r\nSMTP=smtp.example.org\r\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left: unlink removes a file, pipe or link, and rmdir
        // removes the folder.
        if (::unlink(entry.constData()) != 0)
            ::rmdir(entry.constData());
        c.make();
        settings_ = Settings();
        const QStringList problems = load();
        ASSERT_EQ(problems.size(), 1);
        // 16777217 in the expected text is kIniFile::kMaxFileSize plus one; the message starts
        // with the path, a colon and the reason.
        EXPECT_TRUE(problems[0].startsWith(teleinfo() + ": " + c.reason))
            << problems[0].toStdString();
        // The program folder is given with a trailing separator, and the message must not double
        // it.
        EXPECT_FALSE(problems[0].contains("//")) << problems[0].toStdString();
        EXPECT_EQ(settings_.nom_cpt1, "EDF");
        EXPECT_EQ(settings_.periode_sauv_ms, 60000);
        EXPECT_EQ(settings_.mail_smtp, "smtp.example.org");
        // A save must throw rather than replace what stands at the path.
        EXPECT_THROW(files_.saveGeneralSettings(settings_), FileError);
    }
    // The last case's oversized file must still have its size after the failed save.
    struct stat status {};
    ASSERT_EQ(::stat(entry.constData(), &status), 0);
    EXPECT_EQ(status.st_size, IniFile::kMaxFileSize + 1) << "the save replaced the file";
}

// A secret is never sealed without the user's own private key: with a
// dangling link or a key others may read in its place, a save holding a
// secret is refused whole, with a message naming the key file and not the
// secret, and the file keeps its old settings.
TEST_F(SettingsFilesTest, ASaveWhoseSecretCannotBeSealedIsRefusedAndLeavesTheFileAsItWas) {
    const QString keyPath = config_.filePath("secret.key");
    Settings s;
    s.mail_smtp = "old.example.org";
    // The first save holds no secret; its bytes are the state the refused saves must leave.
    files_.saveAlertSettings(s, prog_);
    const QByteArray previous = fileBytes(alertes());
    s.mail_smtp = "new.example.org";
    s.mail_password = "hidden-secret";

    const struct {
        const char* name;
        std::function<void()> make;
        const char* reason;
    } cases[] = {
        {"dangling link", [&] { QFile::link(config_.filePath("gone.key"), keyPath); },
         "est un lien symbolique"},
        {"mode 0644",
         [&] {
             // A 32-byte key that group and others may read.
             putFileBytes(keyPath, QByteArray(32, 'k'));
             QFile::setPermissions(keyPath, QFile::ReadOwner | QFile::WriteOwner |
                                                QFile::ReadGroup | QFile::ReadOther);
         },
         "est ouvert aux autres utilisateurs (mode 0644)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's key or link so each case starts with only its own.
        QFile::remove(keyPath);
        c.make();
        try {
            files_.saveAlertSettings(s, prog_);
            FAIL() << "the save went through";
        } catch (const FileError& error) {
            // The message names the settings file, the secret's key and section, then the key file
            // and the reason it was refused.
            EXPECT_TRUE(error.message().startsWith(
                alertes() +
                ": le secret \"PASSWORD\" de [CONFIG_MAIL] ne peut pas être enregistré : " +
                keyPath + ": " + c.reason))
                << error.what();
            EXPECT_FALSE(error.message().contains("hidden-secret"));
        }
        EXPECT_EQ(fileBytes(alertes()), previous);
        // The save must not create a key through the dangling link.
        EXPECT_FALSE(QFile::exists(config_.filePath("gone.key")));
    }

    // With the key file still unfit, a save holding no secret goes through.
    s.mail_password.clear();
    files_.saveAlertSettings(s, prog_);
    EXPECT_TRUE(load().isEmpty());
    EXPECT_EQ(settings_.mail_smtp, "new.example.org");
}

// A save replaces its file once, so a disk that fills at any point of it
// leaves the old settings, table included, exactly as they were.
TEST_F(SettingsFilesTest, ASaveThatFailsPartWayLeavesTheOldSettingsWhole) {
    Settings s;
    s.mail_smtp = "old.example.org";
    // An old save with a full table, plus a hand-added section, gives the bytes that each failing
    // save must keep.
    files_.saveAlertSettings(s, alertTable(QStringLiteral("old")));
    put(alertes(), fileBytes(alertes()) + "[HAND]\r\nkept=1\r\n");
    const QByteArray previous = fileBytes(alertes());

    s.mail_smtp = "new.example.org";
    const TextGrid newTable = alertTable(QStringLiteral("nouvelle alerte"));
    // The same save into a scratch copy measures how many bytes it adds. More than 1000 make the
    // three room sizes differ.
    QTemporaryDir scratch;
    putFileBytes(scratch.filePath("alertes_mails.ini"), previous);
    SettingsFiles(scratch.path(), secrets_).saveAlertSettings(s, newTable);
    const qint64 growth = fileBytes(scratch.filePath("alertes_mails.ini")).size() - previous.size();
    ASSERT_GT(growth, 1000);
    // The file may grow by nothing, by half or by one byte short of what the save needs; each try
    // must fail and leave the old file whole.
    for (const qint64 room : {qint64(0), growth / 2, growth - 1}) {
        SCOPED_TRACE(room);
        try {
            const FileSizeLimit limit(previous.size() + room);
            files_.saveAlertSettings(s, newTable);
            FAIL() << "the whole save fitted";
        } catch (const FileError& error) {
            EXPECT_EQ(error.path(), alertes());
            EXPECT_TRUE(error.reason().endsWith("; le fichier garde ses réglages précédents"))
                << error.what();
        }
        EXPECT_EQ(fileBytes(alertes()), previous);
        // No temporary file is left next to the settings file.
        EXPECT_EQ(QDir(program_.path()).entryList(QDir::Files), QStringList{"alertes_mails.ini"});
    }

    // Without the limit the same save goes through and keeps the hand-added section.
    files_.saveAlertSettings(s, newTable);
    EXPECT_TRUE(load().isEmpty());
    EXPECT_EQ(settings_.mail_smtp, "new.example.org");
    EXPECT_EQ(prog_, newTable);
    EXPECT_TRUE(fileBytes(alertes()).contains("[HAND]\r\nkept=1\r\n"));
}

// Hand-edited files (LF line ends, names in other letter cases, a comment,
// a doubled section, stale table cells) keep everything the saves do not
// own, and each owned key is replaced in place or appended to its section.
TEST_F(SettingsFilesTest, SavesOfHandEditedFilesGiveTheDialectsBytes) {
    // Expected bytes come from .saved.ini files in the test data folder, so any change in what a
    // save writes shows as a byte difference.
    const QString data = QStringLiteral(DORVANEL_TEST_DATA "/");
    put(teleinfo(), fileBytes(data + "hand_edited_teleinfo_cfg.ini"));
    put(alertes(), fileBytes(data + "hand_edited_alertes_mails.ini"));
    Settings s;
    s.periode_enr = 4;
    // Spaces at both ends, quotes, an emptied cell and a CRLF inside a cell test how the saves
    // write values that need care.
    s.nom_cpt1 = QStringLiteral(" Maison été ");
    s.nom_cpt2 = QStringLiteral("PV");
    s.heure_envoie_bdpv = QStringLiteral("0730");
    s.cosm_feed = 4242;
    s.mail_smtp = QStringLiteral("smtp.example.org");
    s.mail_entete = QStringLiteral("'Alerte'");
    s.alerte_reactivation = QStringLiteral("15");
    TextGrid streams = twoRowGrid(5);
    streams.setCell(1, 0, QString());
    TextGrid alerts = twoRowGrid(17);
    alerts.setCell(16, 1, QStringLiteral("x\r\ny"));
    files_.saveGeneralSettings(s);
    files_.saveBdpvSettings(s);
    files_.saveCosmSettings(s, streams);
    files_.saveAlertSettings(s, alerts);
    EXPECT_EQ(fileBytes(teleinfo()), fileBytes(data + "hand_edited_teleinfo_cfg.saved.ini"));
    EXPECT_EQ(fileBytes(alertes()), fileBytes(data + "hand_edited_alertes_mails.saved.ini"));
}
