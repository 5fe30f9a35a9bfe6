#include "recording/records/recorder.h"

#include "record_folder.h"
#include "recording/records/durable_file.h"
#include "recording/records/record_failure.h"
#include "recording/records/record_lines.h"
#include "tests/support/file_size_limit.h"

#include <QDir>
#include <QHash>

#include <algorithm>

#include <csignal>
#include <sys/resource.h>

namespace {

class RecorderTest : public RecordFolder {
protected:
    RecorderTest() {
        settings.mode_interface = 1;
        settings.type_nom_fichier = 1;
        settings.format_date = 1;
        MeterReadings& c1 = readings.cpt(1);
        c1.option_tarifaire = option_code::hc;
        c1.adco = "021234567890";
        c1.isousc = "30";
        c1.hchp = "012345678";
        c1.hchc = "001234567";
        c1.iinst = "5";
        c1.papp = "01150";
        MeterReadings& c2 = readings.cpt(2);
        c2.option_tarifaire = option_code::base;
        c2.adco = "029876543210";
        c2.base = "000111222";
        c2.iinst = "2";
        c2.papp = "00480";
        readings.option_lue = {true, true};
        readings.entendu = {true, true};
    }

    RecorderHooks hooks() {
        return {[this] { ++resets; }, [this](int32_t ms) { intervals.push_back(ms); },
                [](int meter) {
                    return meter == 1 ? QStringLiteral("Option Heures Creuses")
                                      : QStringLiteral("Option Base");
                }};
    }

    static QString fichier() { return QStringLiteral("teleinfo2012-05-31.csv"); }
    static QString second() { return QStringLiteral("teleinfo2012-05-31-2.csv"); }

    void putBytes(const QString& name, const QByteArray& content) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    void putLines(const QString& name, const QStringList& content) {
        putBytes(name, cp1252::encodeLines(content));
    }

    bool fileExists(const QString& name) const { return QFile::exists(path(name)); }

    // A start of reading whose port opened.
    void startOfReading() {
        recorder.debut_lecture();
        recorder.port_ouvert();
    }

    // The next tick, `seconds` after the clock's time.
    bool tick(int seconds = 10) {
        clock.set(clock.now().addSecs(seconds));
        return recorder.Sauv_Timer();
    }

    // The rows of the file, each checked to have the fields its column line
    // names, with the file's separator.
    QList<QStringList> rowsFitting(const QString& name, QChar separator = u',') const {
        const QList<QStringList> file = records(name, separator);
        const qsizetype colonnes = std::find_if(file.begin(), file.end(),
                                                [](const QStringList& l) {
                                                    return l.value(0) == QStringLiteral("date");
                                                }) -
                                   file.begin();
        if (colonnes == file.size()) {
            ADD_FAILURE() << name.toStdString() << " has no column line";
            return {};
        }
        for (qsizetype row = colonnes + 1; row < file.size(); ++row)
            EXPECT_EQ(file[row].size(), file[colonnes].size())
                << name.toStdString() << ": " << file[row].join(separator).toStdString();
        return file.mid(colonnes + 1);
    }

    int resets = 0;
    std::vector<int32_t> intervals;
    Recorder recorder{readings, settings, clock, hooks()};
};

TEST_F(RecorderTest, NewFileGetsItsHeaderLinesThenRowsOnly) {
    EXPECT_TRUE(recorder.Sauv_Timer());
    at(12, 1, 0);
    readings.cpt(1).papp = "01200";
    recorder.Sauv_Timer();

    EXPECT_EQ(recorder.nom_fichier_enr, QStringLiteral("/teleinfo2012-05-31"));
    EXPECT_EQ(bytes(fichier()),
              QByteArray("Dorvanel V 1.43J\r\n"
                         "ADCO cpt1: 021234567890 - Intensit\xe9 souscrite: 30 A - Type "
                         "d'abonnement: Option Heures Creuses -  ADCO cpt2: 029876543210 - Type "
                         "d'abonnement: Base\r\n"
                         "date,hh:mm:ss,HP,HC,I,Pap VA,BASE2,I2,Pap VA cpt2\r\n"
                         "31/05/2012,12:00:00,012345678,001234567,5,01150,000111222,2,00480\r\n"
                         "31/05/2012,12:01:00,012345678,001234567,5,01200,000111222,2,00480\r\n"));
}

TEST_F(RecorderTest, WithoutHeaderSettingOnlyTheColumnLineInTheProgramsFolder) {
    settings.entete_csv = 1;
    settings.type_nom_fichier = 0;
    settings.repertoir_enr = dir.path() + u'/'; // the program's folder, as reading start sets it
    recorder.Sauv_Timer();
    EXPECT_EQ(lines(QStringLiteral("enregistrements.csv")),
              (QStringList{"date,hh:mm:ss,HP,HC,I,Pap VA,BASE2,I2,Pap VA cpt2",
                           "31/05/2012,12:00:00,012345678,001234567,5,01150,000111222,2,00480"}));
}

TEST_F(RecorderTest, DailyFileOfANewDayStartsWithItsHeader) {
    settings.format_date = 0;
    recorder.Sauv_Timer();
    at(0, 0, 30, QDate(2012, 6, 1));
    recorder.Sauv_Timer();
    EXPECT_EQ(lines(QStringLiteral("teleinfo31052012.csv")).size(), 4);
    const QStringList nouveau = lines(QStringLiteral("teleinfo01062012.csv"));
    ASSERT_EQ(nouveau.size(), 4);
    EXPECT_EQ(nouveau[0], QStringLiteral("Dorvanel V 1.43J"));
    EXPECT_TRUE(nouveau[3].startsWith(QStringLiteral("01/06/2012,00:00:30,")));
}

// A meter that is not heard (found without frames, or not heard since
// reading started) has empty fields under the same columns; the frozen-data
// watchdog looks at the fields written, empty ones included.
TEST_F(RecorderTest, AMeterNotHeardHasEmptyFieldsUnderItsColumns) {
    recorder.Sauv_Timer();
    readings.marque_non_entendu(2);
    tick();
    EXPECT_EQ(resets, 0);
    tick();
    EXPECT_EQ(resets, 1) << "meter 1 frozen while meter 2 is not heard";
    readings.marque_non_entendu(1);
    tick();
    EXPECT_EQ(resets, 1);
    tick();
    EXPECT_EQ(resets, 2) << "no meter heard in two rows: the interface froze";

    const QList<QStringList> rows = rowsFitting(fichier());
    ASSERT_EQ(rows.size(), 5);
    EXPECT_EQ(rows[1].mid(2), (QStringList{"012345678", "001234567", "5", "01150", "", "", ""}));
    EXPECT_EQ(rows[4].mid(2), QStringList(7, QString()));
    EXPECT_FALSE(fileExists(second()));
}

// Where a row goes among the day's files, as a restart finds them.
TEST_F(RecorderTest, RowGoesToTheNewestFileOfTheDayWithItsHeader) {
    const QString colonnes = QStringLiteral("date,hh:mm:ss,HP,HC,I,Pap VA,BASE2,I2,Pap VA cpt2");
    const QString autres = QStringLiteral("date,hh:mm:ss,HP,HC,I,Pap VA");
    const QString identite =
        QStringLiteral("ADCO cpt1: 021234567890 - Intensité souscrite: 30 A - Type "
                       "d'abonnement: Option Heures Creuses -  ADCO cpt2: 029876543210 - Type "
                       "d'abonnement: Base");
    QString autre_compteur = identite;
    autre_compteur.replace(QStringLiteral("029876543210"), QStringLiteral("049812345678"));
    QString autre_isousc = identite;
    autre_isousc.replace(QStringLiteral(": 30 A"), QStringLiteral(": 45 A"));
    const QStringList entete{ligne_version, identite, colonnes};
    const QStringList entete_autre{ligne_version, identite, autres};
    const QStringList ligne{QStringLiteral("31/05/2012,11:00:00,1")};
    const auto octets = [](const QStringList& lignes) { return cp1252::encodeLines(lignes); };
    QByteArray bom_et_lf = "\xEF\xBB\xBF" + octets(QStringList{colonnes} + ligne);
    bom_et_lf.replace("\r\n", "\n");
    const struct {
        const char* name;
        std::vector<std::pair<const char*, QByteArray>> files;
        const char* destination;
    } cases[] = {
        {"fits", {{"", octets(entete + ligne)}}, ""},
        {"column line alone fits", {{"", octets(QStringList{colonnes} + ligne)}}, ""},
        {"a byte-order mark and LF line ends", {{"", bom_et_lf}}, ""},
        {"other columns", {{"", octets(entete_autre + ligne)}}, "-2"},
        {"another meter 2", {{"", octets({ligne_version, autre_compteur, colonnes})}}, "-2"},
        {"another subscribed current",
         {{"", octets({ligne_version, autre_isousc, colonnes})}},
         "-2"},
        {"back to the first", {{"", octets(entete + ligne)}, {"-2", octets(entete_autre)}}, ""},
        {"newest that fits",
         {{"", octets(entete)}, {"-2", octets(entete_autre)}, {"-3", octets(entete)}},
         "-3"},
        {"none fits", {{"", octets(entete_autre)}, {"-2", octets({autres})}}, "-3"},
        {"no column line", {{"", octets(QStringList{"notes", "date,HP"} + ligne)}}, "-2"},
        {"columns with semicolons",
         {{"", octets({"date;hh:mm:ss;HP;HC;I;Pap VA;BASE2;I2;Pap VA cpt2"})}},
         "-2"},
        {"a counter file alone", {{"-2", octets(entete)}}, "-2"},
        {"an empty last file is new", {{"", octets(entete_autre)}, {"-2", {}}}, "-2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir jour;
        settings.repertoir_enr = jour.path();
        QHash<QString, QByteArray> avant;
        for (const auto& [suffixe, contenu] : c.files) {
            const QString nom = QStringLiteral("teleinfo2012-05-31%1.csv").arg(suffixe);
            QFile file(jour.filePath(nom));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            avant.insert(nom, contenu);
            file.write(contenu);
        }
        Recorder relance{readings, settings, clock, hooks()};
        relance.Sauv_Timer();

        const QString destination =
            QStringLiteral("teleinfo2012-05-31%1.csv").arg(QLatin1String(c.destination));
        QStringList attendus = avant.keys();
        if (!avant.contains(destination))
            attendus << destination;
        attendus.sort();
        EXPECT_EQ(QDir(jour.path()).entryList(QDir::Files), attendus);
        // Files are only appended to, but for an empty one taken as new.
        for (const QString& nom : avant.keys()) {
            QFile file(jour.filePath(nom));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly));
            const QByteArray contenu = file.readAll();
            if (nom == destination)
                EXPECT_TRUE(contenu.startsWith(avant.value(nom)));
            else
                EXPECT_EQ(contenu, avant.value(nom)) << nom.toStdString();
        }
        QFile file(jour.filePath(destination));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QStringList ecrites = cp1252::splitLines(cp1252::decode(file.readAll()));
        EXPECT_TRUE(ecrites.contains(colonnes) ||
                    ecrites.contains(QStringLiteral("\u00ef\u00bb\u00bf") + colonnes));
        EXPECT_EQ(ecrites.last(), QStringLiteral("31/05/2012,12:00:00,012345678,001234567,5,"
                                                 "01150,000111222,2,00480"));
    }
}

// The day's file changed by another program while reading runs: its header
// is read again before the next row, a row never goes under another
// program's column line, and a last line cut short gets its end first. The
// other program's lines stay as they are.
TEST_F(RecorderTest, AFileChangedDuringReadingIsReadAgainBeforeTheNextRow) {
    const auto points_virgules = [](QByteArray c) { return c.replace(',', ';'); };
    const struct {
        const char* name;
        std::function<QByteArray(const QByteArray&)> change;
        bool replaced; // by a new file of the same name, else rewritten in place
        const char* destination;
        const char* avant_la_ligne; // what comes between the changed file and our row
    } cases[] = {
        {"saved again with semicolons", points_virgules, true, "-2", nullptr},
        {"rewritten in place with semicolons", points_virgules, false, "-2", nullptr},
        {"cut in the middle of its last row", [](const QByteArray& c) { return c.chopped(12); },
         false, "", "\r\n"},
        {"its last line end lost", [](const QByteArray& c) { return c.chopped(2); }, false, "",
         "\r\n"},
        {"ended by a lone CR", [](const QByteArray& c) { return c.chopped(1); }, true, "", "\n"},
        {"a row added",
         [](const QByteArray& c) { return c + "31/05/2012,12:00:05,1,2,3,4,5,6,7\r\n"; }, false, "",
         ""},
        {"saved again with a byte-order mark and LF line ends",
         [](const QByteArray& c) {
             return QByteArray("\xEF\xBB\xBF").append(c).replace("\r\n", "\n");
         },
         true, "", ""},
    };
    const QByteArray ligne =
        "31/05/2012,12:00:10,012345678,001234567,5,01150,000111222,2,00480\r\n";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir jour;
        settings.repertoir_enr = jour.path();
        startOfReading();
        at(12, 0, 0);
        recorder.Sauv_Timer();
        const QString nom = jour.filePath(fichier());
        QFile lu(nom);
        ASSERT_TRUE(lu.open(QIODevice::ReadOnly));
        const QByteArray change = c.change(lu.readAll());
        lu.close();
        if (c.replaced) {
            const QString copie = jour.filePath(QStringLiteral("copie.tmp"));
            QFile nouveau(copie);
            ASSERT_TRUE(nouveau.open(QIODevice::WriteOnly));
            nouveau.write(change);
            nouveau.close();
            ASSERT_EQ(::rename(QFile::encodeName(copie), QFile::encodeName(nom)), 0);
        } else {
            QFile meme(nom);
            ASSERT_TRUE(meme.open(QIODevice::ReadWrite | QIODevice::Truncate));
            meme.write(change);
        }
        tick();

        QFile autre(nom);
        ASSERT_TRUE(autre.open(QIODevice::ReadOnly));
        if (c.avant_la_ligne) {
            EXPECT_EQ(autre.readAll(), change + c.avant_la_ligne + ligne);
            continue;
        }
        EXPECT_EQ(autre.readAll(), change);
        QFile suivant(jour.filePath(
            QStringLiteral("teleinfo2012-05-31%1.csv").arg(QLatin1String(c.destination))));
        ASSERT_TRUE(suivant.open(QIODevice::ReadOnly));
        const QByteArray contenu = suivant.readAll();
        EXPECT_EQ(cp1252::splitLines(cp1252::decode(contenu)).value(2),
                  QStringLiteral("date,hh:mm:ss,HP,HC,I,Pap VA,BASE2,I2,Pap VA cpt2"));
        EXPECT_TRUE(contenu.endsWith("\r\n" + ligne));
    }
}

TEST_F(RecorderTest, CounterFileOfTheUndatedName) {
    settings.type_nom_fichier = 0;
    putLines(QStringLiteral("enregistrements.csv"),
             {QStringLiteral("date,hh:mm:ss,BASE,I,Pap VA")});
    recorder.Sauv_Timer();
    EXPECT_EQ(lines(QStringLiteral("enregistrements-2.csv")).size(), 4);
}

// Frozen data: the second equal row is written, then the interface is reset
// unless the period is the 10-second one.
TEST_F(RecorderTest, UnchangedDataResetsTheInterfaceInEveryPeriodButTenSeconds) {
    for (int32_t periode : {0, 5, 6, 7, 9}) {
        SCOPED_TRACE(periode);
        settings.periode_enr = periode;
        recorder.derniere_ligne_donnees.clear();
        resets = 0;
        recorder.Sauv_Timer();
        EXPECT_EQ(resets, 0);
        recorder.Sauv_Timer();
        EXPECT_EQ(resets, periode < 7 ? 1 : 0);
    }
    EXPECT_EQ(lines(fichier()).size(), 3 + 10);
}

TEST_F(RecorderTest, ChangedDataAreRememberedAndAResetKeepsTheMemory) {
    recorder.Sauv_Timer();
    const QString premiere = recorder.derniere_ligne_donnees;
    recorder.Sauv_Timer();
    EXPECT_EQ(resets, 1);
    EXPECT_EQ(recorder.derniere_ligne_donnees, premiere);
    readings.cpt(2).papp = "00500";
    recorder.Sauv_Timer();
    EXPECT_EQ(resets, 1);
    EXPECT_TRUE(recorder.derniere_ligne_donnees.endsWith(QStringLiteral(",00500")));
}

// The first row after a start of reading has no previous row: its empty
// fields (nothing received yet) reset nothing, an equal row after it does.
TEST_F(RecorderTest, OnlyTheFirstRowAfterAStartNeverResets) {
    readings = Readings{};
    readings.option_lue = {true, true};
    readings.entendu = {true, true};
    startOfReading();
    recorder.Sauv_Timer();
    EXPECT_EQ(lines(fichier()).back(), QStringLiteral("31/05/2012,12:00:00,") + QString(7, u','));
    EXPECT_EQ(resets, 0);
    recorder.Sauv_Timer();
    EXPECT_EQ(resets, 1);

    startOfReading(); // the restart after the reset
    recorder.Sauv_Timer();
    EXPECT_EQ(resets, 1);
    recorder.Sauv_Timer();
    EXPECT_EQ(resets, 2);
}

TEST_F(RecorderTest, FullHourModeSetsTheHourIntervalAtTheFirstTickOnly) {
    recorder.sauv_horaire_arme = 0;
    at(11, 0, 0);
    recorder.Sauv_Timer();
    EXPECT_EQ(intervals, std::vector<int32_t>{3600000});
    EXPECT_EQ(recorder.sauv_horaire_arme, 1);
    at(12, 0, 0);
    recorder.Sauv_Timer();
    EXPECT_EQ(intervals.size(), 1u);
}

// The folder cannot exist: its path goes through a regular file. The error
// tells first that the row was not written, then the file, with one
// separator before its name, and the system's reason.
TEST_F(RecorderTest, FolderThatCannotBeWrittenRaisesAtEveryTickUntilItCan) {
    QFile bloc(path(QStringLiteral("bloc")));
    ASSERT_TRUE(bloc.open(QIODevice::WriteOnly));
    bloc.close();
    settings.repertoir_enr = bloc.fileName() + QStringLiteral("/releves/");
    settings.fichier_prod_csv = 1;
    readings.cpt(1).eait = "000000001";
    recorder.sauv_horaire_arme = 0;

    for (int tick = 0; tick < 2; ++tick) {
        try {
            recorder.Sauv_Timer();
            ADD_FAILURE() << "no error";
        } catch (const RecordFailure& error) {
            const QString texte = QString::fromUtf8(error.what());
            EXPECT_TRUE(texte.startsWith(QStringLiteral("Enregistrement impossible : la ligne de "
                                                        "12:00:00 n'a pas été écrite (") +
                                         bloc.fileName() +
                                         QStringLiteral("/releves/teleinfo2012-05-31.csv : ")))
                << texte.toStdString();
            EXPECT_TRUE(texte.endsWith(u')'));
        }
    }
    EXPECT_TRUE(intervals.empty());
    EXPECT_EQ(recorder.sauv_horaire_arme, 0);

    settings.repertoir_enr = dir.path();
    EXPECT_TRUE(recorder.Sauv_Timer());
    EXPECT_EQ(lines(fichier()).size(), 4);
    EXPECT_EQ(intervals.size(), 1u);
}

TEST_F(RecorderTest, FullDiskLeavesNoPartOfARow) {
    recorder.Sauv_Timer();
    const QByteArray avant = bytes(fichier());
    readings.cpt(1).papp = "01300";
    {
        const FileSizeLimit limit(rlim_t(avant.size() + 10));
        EXPECT_THROW(recorder.Sauv_Timer(), RecordFailure);
    }
    EXPECT_EQ(bytes(fichier()), avant);

    // Nor is the file of a new day left without its header.
    at(0, 0, 0, QDate(2012, 6, 1));
    {
        const FileSizeLimit limit(10);
        EXPECT_THROW(recorder.Sauv_Timer(), RecordFailure);
    }
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{fichier()}); // no temporary file left either

    recorder.Sauv_Timer();
    EXPECT_EQ(lines(QStringLiteral("teleinfo2012-06-01.csv")).size(), 4);
}

// A kill while a new file gets its header (the write past the file size
// limit raises SIGXFSZ) leaves no file without it; an empty file, as such a
// kill used to leave, is taken as new.
TEST_F(RecorderTest, NoFileIsLeftOrKeptWithoutItsHeader) {
    const auto ecrit_sous_une_limite_de_40_octets = [this] {
        const rlimit sans_core{0, 0};
        setrlimit(RLIMIT_CORE, &sans_core);
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit taille{};
        getrlimit(RLIMIT_FSIZE, &taille);
        taille.rlim_cur = 40;
        setrlimit(RLIMIT_FSIZE, &taille);
        recorder.Sauv_Timer();
    };
    EXPECT_EXIT(ecrit_sous_une_limite_de_40_octets(), ::testing::KilledBySignal(SIGXFSZ), "");
    recorder.Sauv_Timer();
    const QStringList fichier_tue = lines(fichier());
    ASSERT_EQ(fichier_tue.size(), 4);
    EXPECT_EQ(fichier_tue[0], ligne_version);
    EXPECT_EQ(fichier_tue[2], QStringLiteral("date,hh:mm:ss,HP,HC,I,Pap VA,BASE2,I2,Pap VA cpt2"));

    at(0, 0, 0, QDate(2012, 6, 1));
    const QString nouveau = QStringLiteral("teleinfo2012-06-01.csv");
    QFile vide(path(nouveau));
    ASSERT_TRUE(vide.open(QIODevice::WriteOnly));
    vide.close();
    recorder.Sauv_Timer();
    const QStringList repris = lines(nouveau);
    ASSERT_EQ(repris.size(), 4);
    EXPECT_EQ(repris.mid(0, 3), fichier_tue.mid(0, 3));
}

// The demo's set-up after a start of reading: meter 1 historic off-peak and
// heard, meter 2 a standard producer whose frames come late. Its rows wait
// for meter 2's option, then are written in order under its columns.
class WaitTest : public RecorderTest {
protected:
    WaitTest() {
        settings.periode_enr = 7;
        settings.periode_sauv_ms = 10000;
        settings.fichier_prod_csv = 1;
        settings.cpt_prod = 2;
        MeterReadings& c2 = readings.cpt(2);
        c2.option_tarifaire = option_code::producteur;
        c2.adco = "041234567890";
        c2.eait = "000032700"; // of an earlier reading
        c2.iinst = "002";
        c2.papp = "900";
        readings.option_lue = {true, false};
        readings.marque_non_entendu(2);
        startOfReading();
    }

    void meter2Decoded() {
        readings.cpt(2).eait = "000032781";
        readings.cpt(2).iinst = "000";
        readings.cpt(2).papp = "840";
        readings.option_lue_of(2) = true;
        readings.entendu_of(2) = true;
    }
};

TEST_F(WaitTest, RowsWaitForTheLateMeterThenAllGoUnderItsHeader) {
    EXPECT_FALSE(tick());
    EXPECT_FALSE(tick());
    EXPECT_FALSE(fileExists(fichier()));
    EXPECT_FALSE(recorder.ecrit_lignes_retenues());
    EXPECT_FALSE(fileExists(fichier()));

    meter2Decoded();
    EXPECT_TRUE(recorder.ecrit_lignes_retenues());
    EXPECT_FALSE(recorder.ecrit_lignes_retenues());
    EXPECT_TRUE(tick());
    const QStringList file = lines(fichier());
    ASSERT_EQ(file.size(), 6);
    EXPECT_TRUE(file[1].endsWith(QStringLiteral("Type d'abonnement: Production")))
        << file[1].toStdString();
    EXPECT_EQ(file.mid(2),
              (QStringList{"date,hh:mm:ss,HP,HC,I,Pap VA,PROD,I2,Pap VA cpt2",
                           "31/05/2012,12:00:10,012345678,001234567,5,01150,,,",
                           "31/05/2012,12:00:20,012345678,001234567,5,01150,,,",
                           "31/05/2012,12:00:30,012345678,001234567,5,01150,000032781,000,840"}));
    // No production row for the ticks when meter 2 was not heard.
    EXPECT_EQ(lines(QStringLiteral("prod/prod.csv")),
              (QStringList{"horloge ; PROD", "31/05/2012 12:00:30;000032781"}));
}

// A row carries the readings of its own tick, whenever it is written.
TEST_F(WaitTest, AWaitingRowKeepsTheReadingsOfItsTick) {
    readings.cpt(1).papp = "01100";
    tick();
    readings.cpt(1).papp = "01200";
    meter2Decoded();
    tick();
    const QList<QStringList> rows = rowsFitting(fichier());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][5], QStringLiteral("01100"));
    EXPECT_EQ(rows[1][5], QStringLiteral("01200"));
}

// Whatever the record period, rows wait only until meter 2 has ended its
// first turn of the alternation (left, or found without frames), and none is
// lost.
TEST_F(WaitTest, NoRowIsLostToTheWaitAtAnyPeriod) {
    const struct {
        int32_t periode_enr;
        int32_t periode_sauv_ms;
        int ticks;
    } cases[] = {{7, 10000, 4}, {0, 60000, 1}, {6, 1, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.periode_sauv_ms);
        QFile::remove(path(fichier()));
        settings.periode_enr = c.periode_enr;
        settings.periode_sauv_ms = c.periode_sauv_ms;
        readings.premier_tour_fini = {};
        startOfReading();
        for (int t = 0; t < c.ticks; ++t)
            EXPECT_FALSE(tick());
        readings.premier_tour_fini_of(1) = true;
        EXPECT_FALSE(recorder.ecrit_lignes_retenues());
        readings.premier_tour_fini_of(2) = true;
        EXPECT_TRUE(recorder.ecrit_lignes_retenues());
        const QStringList file = lines(fichier());
        ASSERT_EQ(file.size(), 3 + c.ticks);
        EXPECT_EQ(file[2], QStringLiteral("date,hh:mm:ss,HP,HC,I,Pap VA"));
        EXPECT_TRUE(tick());
        EXPECT_EQ(lines(fichier()).size(), 4 + c.ticks);
    }
}

// A stop of reading writes what waits, under the columns known; the next
// reading, with meter 2 read, continues in the day's next file.
TEST_F(WaitTest, AStopOfReadingWritesTheRowsThatWait) {
    tick();
    tick();
    EXPECT_TRUE(recorder.fin_lecture());
    EXPECT_FALSE(recorder.fin_lecture());
    EXPECT_EQ(rowsFitting(fichier()).size(), 2);

    startOfReading();
    tick();
    meter2Decoded();
    tick();
    EXPECT_EQ(rowsFitting(fichier()).size(), 2);
    const QList<QStringList> rows = rowsFitting(second());
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0][1], QStringLiteral("12:00:30"));
}

// A start whose port could not be opened reads nothing: its ticks take no
// row, whatever the meters' turns, nor does the stop that follows write one;
// the reading that follows writes its own rows.
TEST_F(WaitTest, AStartWhosePortDidNotOpenTakesNoRow) {
    recorder.debut_lecture();
    readings.marque_non_entendu(1);
    readings.premier_tour_fini = {true, true};
    EXPECT_FALSE(tick());
    EXPECT_FALSE(recorder.ecrit_lignes_retenues());
    EXPECT_FALSE(recorder.fin_lecture());
    recorder.debut_lecture();
    EXPECT_FALSE(tick());
    EXPECT_FALSE(fileExists(fichier()));

    recorder.debut_lecture();
    recorder.port_ouvert();
    readings.premier_tour_fini = {};
    readings.cpt(1).papp = "01150";
    readings.entendu_of(1) = true;
    meter2Decoded();
    EXPECT_TRUE(tick());
    EXPECT_EQ(lines(fichier()).mid(2),
              (QStringList{"date,hh:mm:ss,HP,HC,I,Pap VA,PROD,I2,Pap VA cpt2",
                           "31/05/2012,12:00:30,,,,01150,000032781,000,840"}));
}

// One meter: meter 2 is not waited for. Meter 2's unknown calendar (-1) is
// recorded as it is once read: its current columns, no index column.
TEST_F(WaitTest, OnlyTheMetersTheRowsCoverAreWaitedFor) {
    settings.mode_interface = 0;
    EXPECT_TRUE(tick());
    EXPECT_EQ(lines(fichier())[2], QStringLiteral("date,hh:mm:ss,HP,HC,I,Pap VA"));

    settings.mode_interface = 1;
    startOfReading();
    at(0, 0, 10, QDate(2012, 6, 1));
    EXPECT_FALSE(recorder.Sauv_Timer());
    readings.cpt(2).option_tarifaire = option_code::inconnu;
    readings.option_lue_of(2) = true;
    recorder.ecrit_lignes_retenues();
    EXPECT_EQ(lines(QStringLiteral("teleinfo2012-06-01.csv")).mid(2),
              (QStringList{"date,hh:mm:ss,HP,HC,I,Pap VA,I2,Pap VA cpt2",
                           "01/06/2012,00:00:10,012345678,001234567,5,01150,,"}));
}

// A row that waited over midnight goes to its own day's file, each day's
// file with its header.
TEST_F(WaitTest, ARowThatWaitedOverMidnightGoesToItsOwnDay) {
    at(23, 59, 55);
    recorder.Sauv_Timer();
    at(0, 0, 5, QDate(2012, 6, 1));
    meter2Decoded();
    recorder.Sauv_Timer();
    const QList<QStringList> veille = rowsFitting(fichier());
    ASSERT_EQ(veille.size(), 1);
    EXPECT_EQ(veille[0].mid(0, 2), (QStringList{"31/05/2012", "23:59:55"}));
    const QList<QStringList> jour = rowsFitting(QStringLiteral("teleinfo2012-06-01.csv"));
    ASSERT_EQ(jour.size(), 1);
    EXPECT_EQ(jour[0].mid(0, 2), (QStringList{"01/06/2012", "00:00:05"}));
    EXPECT_EQ(lines(QStringLiteral("prod/prod.csv")).last(),
              QStringLiteral("01/06/2012 00:00:05;000032781"));
}

// Meter 2 read only after its first turn: the rest of the day goes to a
// second file with meter 2's columns; after a restart of reading with meter
// 2 without frames again, the rows without it go back to the first file.
TEST_F(WaitTest, MeterTwoReadLateSplitsTheDayAndEveryRowFitsItsFile) {
    tick();
    readings.premier_tour_fini_of(2) = true;
    tick();
    meter2Decoded();
    tick();
    tick();
    EXPECT_EQ(lines(second()).mid(1, 2),
              (QStringList{"ADCO cpt1: 021234567890 - Intensit\u00e9 souscrite: 30 A - Type "
                           "d'abonnement: Option Heures Creuses -  ADCO cpt2: 041234567890 - "
                           "Type d'abonnement: Production",
                           "date,hh:mm:ss,HP,HC,I,Pap VA,PROD,I2,Pap VA cpt2"}));

    readings.option_lue = {true, false};
    readings.marque_non_entendu(2);
    readings.premier_tour_fini = {};
    startOfReading();
    tick();
    readings.premier_tour_fini_of(2) = true;
    tick();
    meter2Decoded();
    tick();

    EXPECT_EQ(rowsFitting(fichier()).size(), 4);
    EXPECT_EQ(rowsFitting(second()).size(), 3);
    EXPECT_FALSE(fileExists(QStringLiteral("teleinfo2012-05-31-3.csv")));
    EXPECT_EQ(lines(QStringLiteral("prod/prod.csv")).size(), 1 + 3);
}

} // namespace
