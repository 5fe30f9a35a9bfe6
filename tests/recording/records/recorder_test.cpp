#include "recording/records/recorder.h"

#include "record_folder.h"
#include "recording/records/durable_file.h"
#include "recording/records/record_lines.h"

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
    }

    RecorderHooks hooks() {
        return {[this] { ++resets; }, [this](int32_t ms) { intervals.push_back(ms); },
                [](int meter) {
                    return meter == 1 ? QStringLiteral("Option Heures Creuses")
                                      : QStringLiteral("Option Base");
                }};
    }

    static QString fichier() { return QStringLiteral("teleinfo2012-05-31.csv"); }

    void putLines(const QString& name, const QStringList& content) {
        QFile file(path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(cp1252::encodeLines(content));
    }

    int resets = 0;
    std::vector<int32_t> intervals;
    Recorder recorder{readings, settings, clock, hooks()};
};

TEST_F(RecorderTest, NewFileGetsItsHeaderLinesThenRowsOnly) {
    recorder.Sauv_Timer();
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

TEST_F(RecorderTest, WithoutHeaderSettingOnlyTheColumnLineAndAnEmptyFolderDoublesTheSeparator) {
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

// The demo's set-up: meter 1 historic off-peak, meter 2 a standard producer
// whose frames come late. No file is created from meter 2's start values; the
// first tick after both options are known writes the header of the rows.
class NewFileTest : public RecorderTest {
protected:
    NewFileTest() {
        settings.periode_enr = 7;
        settings.periode_sauv_ms = 10000;
        settings.fichier_prod_csv = 1;
        settings.cpt_prod = 2;
        readings.cpt(2) = MeterReadings{};
        readings.option_lue = {true, false};
    }

    void meter2Decoded() {
        MeterReadings& c2 = readings.cpt(2);
        c2.option_tarifaire = option_code::producteur;
        c2.adco = "041234567890";
        c2.eait = "000032781";
        c2.iinst = "000";
        c2.papp = "840";
        readings.option_lue_of(2) = true;
    }

    void ticks(int count) {
        for (int tick = 0; tick < count; ++tick)
            recorder.Sauv_Timer();
    }

    bool fileExists(const QString& name) const { return QFile::exists(path(name)); }

    // The rows of the file, each checked to have the fields its column line
    // names.
    int rowsFitting(const QString& name) const {
        const QList<QStringList> file = records(name);
        const qsizetype colonnes = std::find_if(file.begin(), file.end(),
                                                [](const QStringList& l) {
                                                    return l.value(0) == QStringLiteral("date");
                                                }) -
                                   file.begin();
        if (colonnes == file.size()) {
            ADD_FAILURE() << name.toStdString() << " has no column line";
            return 0;
        }
        for (qsizetype row = colonnes + 1; row < file.size(); ++row)
            EXPECT_EQ(file[row].size(), file[colonnes].size())
                << name.toStdString() << ": " << file[row].join(u',').toStdString();
        return int(file.size() - colonnes - 1);
    }
};

TEST_F(NewFileTest, LateMeterTwoGetsTheHeaderOfItsRows) {
    recorder.debut_lecture();
    ticks(2);
    EXPECT_FALSE(fileExists(fichier()));
    EXPECT_FALSE(fileExists(QStringLiteral("prod/prod.csv")));

    meter2Decoded();
    at(12, 0, 30);
    recorder.Sauv_Timer();
    const QList<QStringList> file = records(fichier());
    ASSERT_EQ(file.size(), 4);
    EXPECT_TRUE(file[1].join(u',').endsWith(QStringLiteral("Type d'abonnement: Production")))
        << file[1].join(u',').toStdString();
    EXPECT_EQ(file[2].join(u','),
              QStringLiteral("date,hh:mm:ss,HP,HC,I,Pap VA,PROD,I2,Pap VA cpt2"));
    EXPECT_EQ(file[3].join(u','), QStringLiteral("31/05/2012,12:00:30,012345678,001234567,5,"
                                                 "01150,000032781,000,840"));
    EXPECT_EQ(lines(QStringLiteral("prod/prod.csv")),
              (QStringList{"horloge ; PROD", "31/05/2012 12:00:30;000032781"}));
}

// A meter that stays silent holds the new file back for three ticks, and for
// at least a minute of them; the file then gets what is known.
TEST_F(NewFileTest, SilentMeterTwoHoldsTheFileBackThreeTicksAndAMinute) {
    const struct {
        int32_t periode_enr;
        int32_t periode_sauv_ms;
        int ticks_sans_fichier;
    } cases[] = {{7, 10000, 5}, {0, 60000, 2}, {6, 1, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.periode_sauv_ms);
        QFile::remove(path(fichier()));
        settings.periode_enr = c.periode_enr;
        settings.periode_sauv_ms = c.periode_sauv_ms;
        recorder.debut_lecture();
        ticks(c.ticks_sans_fichier);
        EXPECT_FALSE(fileExists(fichier()));
        recorder.Sauv_Timer();
        ASSERT_EQ(lines(fichier()).size(), 4);
        EXPECT_TRUE(lines(fichier())[1].endsWith(QStringLiteral("Option Heures Creuses")));
        EXPECT_EQ(lines(fichier())[2], QStringLiteral("date,hh:mm:ss,HP,HC,I,Pap VA"));
    }
}

TEST_F(NewFileTest, RowsOfAnExistingFileWaitForTheMetersToo) {
    readings.option_lue = {true, true};
    recorder.Sauv_Timer();
    readings.option_lue = {false, false};
    recorder.debut_lecture();
    at(12, 0, 10);
    recorder.Sauv_Timer();
    EXPECT_EQ(lines(fichier()).size(), 4);
    readings.option_lue = {true, true};
    recorder.Sauv_Timer();
    EXPECT_EQ(lines(fichier()).size(), 5);
}

// One meter: meter 2 is not waited for. Meter 2's unknown calendar (-1) is
// recorded as it is once read: its column part without labels, no row part.
TEST_F(NewFileTest, OnlyTheMetersTheRowsCoverAreWaitedFor) {
    settings.mode_interface = 0;
    recorder.debut_lecture();
    recorder.Sauv_Timer();
    EXPECT_EQ(lines(fichier())[2], QStringLiteral("date,hh:mm:ss,HP,HC,I,Pap VA"));

    settings.mode_interface = 1;
    at(0, 0, 10, QDate(2012, 6, 1));
    recorder.Sauv_Timer();
    const QString nouveau = QStringLiteral("teleinfo2012-06-01.csv");
    EXPECT_FALSE(fileExists(nouveau));
    readings.cpt(2).option_tarifaire = option_code::inconnu;
    readings.option_lue_of(2) = true;
    recorder.Sauv_Timer();
    EXPECT_EQ(lines(nouveau).mid(2),
              (QStringList{"date,hh:mm:ss,HP,HC,I,Pap VA,I2,Pap VA cpt2",
                           "01/06/2012,00:00:10,012345678,001234567,5,01150,,"}));
}

// At a day change the new file is created at the first tick when the meters
// were read since reading started; after a restart of reading (the 23:59
// reset) it waits for them again.
TEST_F(NewFileTest, NewDaysFileAfterARestartWaitsForTheMetersAgain) {
    meter2Decoded();
    recorder.Sauv_Timer();
    at(0, 0, 5, QDate(2012, 6, 1));
    recorder.Sauv_Timer();
    EXPECT_EQ(lines(QStringLiteral("teleinfo2012-06-01.csv")).size(), 4);

    readings.option_lue = {false, false};
    recorder.debut_lecture();
    at(0, 0, 5, QDate(2012, 6, 2));
    recorder.Sauv_Timer();
    const QString troisieme = QStringLiteral("teleinfo2012-06-02.csv");
    EXPECT_FALSE(fileExists(troisieme));
    readings.option_lue = {true, true};
    recorder.Sauv_Timer();
    EXPECT_EQ(lines(troisieme)[2],
              QStringLiteral("date,hh:mm:ss,HP,HC,I,Pap VA,PROD,I2,Pap VA cpt2"));
    // The production rows waited as well.
    EXPECT_EQ(lines(QStringLiteral("prod/prod.csv")).size(), 4);
}

// Meter 2 read only after the wait made the day's file: the rest of the day
// goes to a second file with meter 2's columns; after a restart of reading
// with meter 2 silent again, the rows without it go back to the first file.
TEST_F(NewFileTest, MeterTwoReadLateSplitsTheDayAndEveryRowFitsItsFile) {
    recorder.debut_lecture();
    ticks(6);
    meter2Decoded();
    ticks(2);
    const QString second = QStringLiteral("teleinfo2012-05-31-2.csv");
    EXPECT_EQ(lines(second).mid(1, 2),
              (QStringList{"ADCO cpt1: 021234567890 - Intensit\u00e9 souscrite: 30 A - Type "
                           "d'abonnement: Option Heures Creuses -  ADCO cpt2: 041234567890 - "
                           "Type d'abonnement: Production",
                           "date,hh:mm:ss,HP,HC,I,Pap VA,PROD,I2,Pap VA cpt2"}));

    readings.option_lue = {true, false};
    recorder.debut_lecture();
    ticks(6);
    readings.option_lue_of(2) = true;
    recorder.Sauv_Timer();

    EXPECT_EQ(rowsFitting(fichier()), 2);
    EXPECT_EQ(rowsFitting(second), 3);
    EXPECT_FALSE(fileExists(QStringLiteral("teleinfo2012-05-31-3.csv")));
    EXPECT_EQ(lines(QStringLiteral("prod/prod.csv")).size(), 1 + 3);
}

// Where a row goes among the day's files, as a restart finds them.
TEST_F(RecorderTest, RowGoesToTheNewestFileOfTheDayWithItsColumns) {
    const QString colonnes = QStringLiteral("date,hh:mm:ss,HP,HC,I,Pap VA,BASE2,I2,Pap VA cpt2");
    const QString autres = QStringLiteral("date,hh:mm:ss,HP,HC,I,Pap VA");
    const QStringList entete{ligne_version, QStringLiteral("ADCO cpt1: 021234567890"), colonnes};
    const QStringList entete_autre{ligne_version, QStringLiteral("ADCO cpt1: 021234567890"),
                                   autres};
    const QStringList ligne{QStringLiteral("31/05/2012,11:00:00,1")};
    const struct {
        const char* name;
        std::vector<std::pair<const char*, QStringList>> files;
        const char* destination;
    } cases[] = {
        {"fits", {{"", entete + ligne}}, ""},
        {"column line alone fits", {{"", QStringList{colonnes} + ligne}}, ""},
        {"other columns", {{"", entete_autre + ligne}}, "-2"},
        {"back to the first", {{"", entete + ligne}, {"-2", entete_autre}}, ""},
        {"newest that fits", {{"", entete}, {"-2", entete_autre}, {"-3", entete}}, "-3"},
        {"none fits", {{"", entete_autre}, {"-2", QStringList{autres}}}, "-3"},
        {"no column line", {{"", QStringList{"notes", "date,HP"} + ligne}}, "-2"},
        {"a counter file alone", {{"-2", entete}}, "-2"},
        {"an empty last file is new", {{"", entete_autre}, {"-2", {}}}, "-2"},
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
            avant.insert(nom, contenu.isEmpty() ? QByteArray() : cp1252::encodeLines(contenu));
            file.write(avant.value(nom));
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
        EXPECT_TRUE(ecrites.contains(colonnes));
        EXPECT_EQ(ecrites.last(), QStringLiteral("31/05/2012,12:00:00,012345678,001234567,5,"
                                                 "01150,000111222,2,00480"));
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

// A data part without readings (nothing received yet) is no sign of a frozen
// interface.
TEST_F(RecorderTest, EmptyDataPartNeverResets) {
    readings = Readings{};
    readings.option_lue = {true, true};
    recorder.Sauv_Timer();
    recorder.Sauv_Timer();
    EXPECT_EQ(lines(fichier()).back(), QStringLiteral("31/05/2012,12:00:00,") + QString(7, u','));
    EXPECT_EQ(resets, 0);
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

// The folder cannot exist: its path goes through a regular file.
TEST_F(RecorderTest, FolderThatCannotBeWrittenRaisesAtEveryTickUntilItCan) {
    QFile bloc(path(QStringLiteral("bloc")));
    ASSERT_TRUE(bloc.open(QIODevice::WriteOnly));
    bloc.close();
    settings.repertoir_enr = bloc.fileName() + QStringLiteral("/releves");
    settings.fichier_prod_csv = 1;
    readings.cpt(1).eait = "000000001";
    recorder.sauv_horaire_arme = 0;

    for (int tick = 0; tick < 2; ++tick) {
        try {
            recorder.Sauv_Timer();
            ADD_FAILURE() << "no error";
        } catch (const FileError& error) {
            EXPECT_EQ(error.path(), settings.repertoir_enr + "/teleinfo2012-05-31.csv");
            EXPECT_TRUE(QString::fromUtf8(error.what()).contains(error.path()));
        }
    }
    EXPECT_TRUE(intervals.empty());
    EXPECT_EQ(recorder.sauv_horaire_arme, 0);

    settings.repertoir_enr = dir.path();
    recorder.Sauv_Timer();
    EXPECT_EQ(lines(fichier()).size(), 4);
    EXPECT_EQ(intervals.size(), 1u);
}

// Holds the process's file size limit for the scope; writes past it fail
// with EFBIG instead of raising SIGXFSZ.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &previous_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};

TEST_F(RecorderTest, FullDiskLeavesNoPartOfARow) {
    recorder.Sauv_Timer();
    const QByteArray avant = bytes(fichier());
    readings.cpt(1).papp = "01300";
    {
        const FileSizeLimit limit(rlim_t(avant.size() + 10));
        EXPECT_THROW(recorder.Sauv_Timer(), FileError);
    }
    EXPECT_EQ(bytes(fichier()), avant);

    // Nor is the file of a new day left without its header.
    at(0, 0, 0, QDate(2012, 6, 1));
    {
        const FileSizeLimit limit(10);
        EXPECT_THROW(recorder.Sauv_Timer(), FileError);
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

} // namespace
