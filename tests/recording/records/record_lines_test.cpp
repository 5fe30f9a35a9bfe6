/*
 * Tests the text builders of the record files. ligne_colonnes gives the column header, ligne_csv
 * the data part that follows the date and time, ligne_identite the meters' identity line,
 * base_nom_fichier_enr the record file's base name, and chemin_enr its path in the record folder.
 * A table of cases, each a setup function with the expected header and data part, runs as a
 * parameterized test. A nested loop then checks, across every combination of option, phase type,
 * read flags and settings, that each row has as many fields as its header has labels.
 */
#include "recording/records/record_lines.h"

#include "platform/base/regional.h"

#include <gtest/gtest.h>

namespace {

// Gives a meter the off-peak option with its HP and HC indexes.
void historique_hc(MeterReadings& cpt, const char* hp, const char* hc) {
    cpt.option_tarifaire = option_code::hc;
    cpt.hchp = QString::fromLatin1(hp);
    cpt.hchc = QString::fromLatin1(hc);
}

// setup changes a default Readings and Settings in which both meters are already marked read.
// colonnes is the whole header, and donnees holds only the fields after date and time.
struct LinesCase {
    const char* name;
    void (*setup)(Readings&, Settings&);
    const char* colonnes;
    const char* donnees;
};

// ptec_a_enregistrer adds a PTEC column per meter. Meter 2's other labels carry "2" or "cpt2", but
// its PTEC label does not.
void both_off_peak_with_ptec(Readings& r, Settings& s) {
    s.mode_interface = 1;
    s.ptec_a_enregistrer = 1;
    historique_hc(r.cpt(1), "012345678", "001234567");
    r.cpt(1).iinst = "5";
    r.cpt(1).papp = "01150";
    r.cpt(1).ptec = "HP..";
    historique_hc(r.cpt(2), "000111222", "000333444");
    r.cpt(2).iinst = "2";
    r.cpt(2).papp = "00480";
    r.cpt(2).ptec = "HC..";
}

void yellow_and_single_rate(Readings& r, Settings& s) {
    s.mode_interface = 1;
    s.ptec_a_enregistrer = 1;
    s.mode_mono_tri = 2;
    r.cpt(1).option_tarifaire = option_code::jaune;
    r.cpt(1).hph = "1200";
    r.cpt(1).hch = "3400";
    r.cpt(1).hpe = "560";
    r.cpt(1).hce = "780";
    r.cpt(1).papp = "36";
    r.cpt(2).option_tarifaire = option_code::base;
    r.cpt(2).base = "012345678";
    r.cpt(2).iinst = "3";
    r.cpt(2).papp = "00690";
    r.cpt(2).ptec = "TH..";
}

// Meter 2's unknown option drops its index columns but keeps I2 and Pap VA cpt2, and the unset
// apparent power leaves the trailing field empty.
void meter2_unknown_calendar(Readings& r, Settings& s) {
    s.mode_interface = 1;
    r.cpt(1).option_tarifaire = option_code::base;
    r.cpt(1).base = "012345678";
    r.cpt(1).iinst = "5";
    r.cpt(1).papp = "01150";
    r.cpt(2).option_tarifaire = option_code::inconnu;
    r.cpt(2).iinst = "9";
}

// Meter 2's start values, never read: no columns, no fields.
void meter2_not_read(Readings& r, Settings& s) {
    s.mode_interface = 1;
    s.ptec_a_enregistrer = 1;
    historique_hc(r.cpt(1), "012345678", "001234567");
    r.cpt(1).iinst = "5";
    r.cpt(1).papp = "01150";
    r.cpt(1).ptec = "HP..";
    r.option_lue_of(2) = false;
}

// With no meter read, the header ends with a comma and the data part is empty.
void no_meter_read(Readings& r, Settings& s) {
    s.mode_interface = 1;
    r.option_lue = {false, false};
}

// A phase type that does not go with the option still gives a field per
// column.
void off_peak_with_yellow_phase_type(Readings& r, Settings& s) {
    s.mode_interface = 0;
    s.mode_mono_tri = 2;
    historique_hc(r.cpt(1), "012345678", "001234567");
    r.cpt(1).papp = "01150";
}

void one_meter(Readings& r, Settings& s) {
    // mode_interface 0 leaves meter 2 out even though its indexes are set.
    s.mode_interface = 0;
    s.ptec_a_enregistrer = 1;
    historique_hc(r.cpt(1), "012345678", "001234567");
    r.cpt(1).iinst = "5";
    r.cpt(1).papp = "01150";
    r.cpt(1).ptec = "HC..";
    historique_hc(r.cpt(2), "000111222", "000333444");
}

// Three-phase meters get one current column per phase. A producer meter 2 adds PROD before its
// currents.
void tempo_and_producer_three_phase(Readings& r, Settings& s) {
    s.mode_interface = 1;
    s.mode_mono_tri = 1;
    s.mode_mono_tri_cpt2 = 1;
    MeterReadings& c1 = r.cpt(1);
    c1.option_tarifaire = option_code::tempo;
    c1.bbrhcjb = "1";
    c1.bbrhpjb = "2";
    c1.bbrhcjw = "3";
    c1.bbrhpjw = "4";
    c1.bbrhcjr = "5";
    c1.bbrhpjr = "6";
    c1.iinst1 = "7";
    c1.iinst2 = "8";
    c1.iinst3 = "9";
    c1.papp = "04500";
    MeterReadings& c2 = r.cpt(2);
    c2.option_tarifaire = option_code::producteur;
    c2.eait = "000012345";
    c2.iinst1 = "1";
    c2.iinst2 = "2";
    c2.iinst3 = "3";
    c2.papp = "1500";
}

// Nothing received: eight labels give eight empty fields, ",,,,,,,".
void ejp_single_phase_nothing_received(Readings& r, Settings& s) {
    s.mode_interface = 1;
    r.cpt(1).option_tarifaire = option_code::ejp;
    r.cpt(2).option_tarifaire = option_code::ejp;
}

// An unknown option on meter 1 leaves only I, empty here, and Pap VA.
void meter1_unknown_calendar(Readings& r, Settings& s) {
    s.mode_interface = 0;
    r.cpt(1).option_tarifaire = option_code::inconnu;
    r.cpt(1).papp = "01150";
}

const LinesCase kLinesCases[] = {
    {"both_off_peak_with_ptec", both_off_peak_with_ptec,
     "date,hh:mm:ss,HP,HC,I,Pap VA,PTEC,HP2,HC2,I2,Pap VA cpt2,PTEC",
     "012345678,001234567,5,01150,HP..,000111222,000333444,2,00480,HC.."},
    {"yellow_and_single_rate", yellow_and_single_rate,
     "date,hh:mm:ss,HPH(PM),HCH(HH),HPE,HCE,Pap VA,PTEC,BASE2,I2,Pap VA cpt2,PTEC",
     "1200,3400,560,780,36,,012345678,3,00690,TH.."},
    {"meter2_unknown_calendar", meter2_unknown_calendar,
     "date,hh:mm:ss,BASE,I,Pap VA,I2,Pap VA cpt2", "012345678,5,01150,9,"},
    {"meter2_not_read", meter2_not_read, "date,hh:mm:ss,HP,HC,I,Pap VA,PTEC",
     "012345678,001234567,5,01150,HP.."},
    {"no_meter_read", no_meter_read, "date,hh:mm:ss,", ""},
    {"off_peak_with_yellow_phase_type", off_peak_with_yellow_phase_type,
     "date,hh:mm:ss,HP,HC,Pap VA", "012345678,001234567,01150"},
    {"one_meter", one_meter, "date,hh:mm:ss,HP,HC,I,Pap VA,PTEC",
     "012345678,001234567,5,01150,HC.."},
    {"tempo_and_producer_three_phase", tempo_and_producer_three_phase,
     "date,hh:mm:ss,BBRHCJB,BBRHPJB,BBRHCJW,BBRHPJW,BBRHCJR,BBRHPJR,I ph 1,I ph 2,I ph 3,Pap VA,"
     "PROD,I2 ph 1,I2 ph 2,I2 ph 3,Pap VA cpt2",
     "1,2,3,4,5,6,7,8,9,04500,000012345,1,2,3,1500"},
    {"ejp_single_phase_nothing_received", ejp_single_phase_nothing_received,
     "date,hh:mm:ss,EJPHN,EJPHPM,I,Pap VA,EJPHN2,EJPHPM2,I2,Pap VA cpt2", ",,,,,,,"},
    {"meter1_unknown_calendar", meter1_unknown_calendar, "date,hh:mm:ss,I,Pap VA", ",01150"},
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const LinesCase& c, std::ostream* os) {
    *os << c.name;
}

class RecordLines : public ::testing::TestWithParam<LinesCase> {};

TEST_P(RecordLines, ColumnLineAndDataPartFollowTheCodes) {
    Readings readings;
    readings.option_lue = {true, true};
    Settings settings;
    GetParam().setup(readings, settings);
    EXPECT_EQ(ligne_colonnes(readings, settings), QString::fromUtf8(GetParam().colonnes));
    EXPECT_EQ(ligne_csv(readings, settings), QString::fromUtf8(GetParam().donnees));
}

// Test names come from the case names.
INSTANTIATE_TEST_SUITE_P(Cases, RecordLines, ::testing::ValuesIn(kLinesCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Every state the meters and settings can be in gives a data part with one
// field per label of the column line.
TEST(RecordLines, EveryRowHasTheFieldsItsColumnLineNames) {
    // 7 options for each meter, 3 phase types each, 4 read-flag pairs, and 2 values each for PTEC
    // and interface mode: 7*7*3*3*4*2*2 = 7056 states. r and s are reused, with every field the
    // header depends on set anew each round.
    const int32_t codes[] = {option_code::hc,     option_code::base,       option_code::ejp,
                             option_code::tempo,  option_code::producteur, option_code::jaune,
                             option_code::inconnu};
    Readings r;
    Settings s;
    int etats = 0;
    for (int32_t code1 : codes)
        for (int32_t code2 : codes)
            for (int32_t phases1 : {0, 1, 2})
                for (int32_t phases2 : {0, 1, 2})
                    for (int lus = 0; lus < 4; ++lus)
                        for (int32_t ptec : {0, 1})
                            for (int32_t interface : {0, 1}) {
                                r.cpt(1).option_tarifaire = code1;
                                r.cpt(2).option_tarifaire = code2;
                                // Bit 0 marks meter 1 as read, bit 1 meter 2.
                                r.option_lue = {(lus & 1) != 0, (lus & 2) != 0};
                                s.mode_mono_tri = phases1;
                                s.mode_mono_tri_cpt2 = phases2;
                                s.ptec_a_enregistrer = ptec;
                                s.mode_interface = interface;
                                const QString colonnes = ligne_colonnes(r, s);
                                ASSERT_TRUE(colonnes.startsWith(QStringLiteral("date,hh:mm:ss,")));
                                // Prefixing a date and time gives the row the same number of
                                // commas as its header, since both then start with two fields.
                                const QString ligne =
                                    QStringLiteral("31/05/2012,12:00:00,") + ligne_csv(r, s);
                                ASSERT_EQ(ligne.count(u','), colonnes.count(u','))
                                    << colonnes.toStdString() << " / " << ligne.toStdString();
                                // Adjacent commas in the header would mean an empty label.
                                ASSERT_FALSE(colonnes.contains(QStringLiteral(",,")))
                                    << colonnes.toStdString();
                                ++etats;
                            }
    EXPECT_EQ(etats, 7 * 7 * 3 * 3 * 4 * 2 * 2);
}

TEST(RecordLines, IdentityLineByOptionCode) {
    Readings r;
    r.option_lue = {true, true};
    Settings s;
    s.mode_interface = 1;
    r.cpt(1).adco = "021234567890";
    r.cpt(1).isousc = "30";
    r.cpt(2).adco = "029876543210";
    const QString hc = QStringLiteral("Option Heures Creuses");
    const QString jaune = QStringLiteral("Tarification JAUNE");

    // Meter 2's part shows "Heures Creuses" though the same text was passed for both meters.
    EXPECT_EQ(ligne_identite(r, s, hc, hc),
              QStringLiteral("ADCO cpt1: 021234567890 - Intensité souscrite: 30 A - Type "
                             "d'abonnement: Option Heures Creuses -  ADCO cpt2: 029876543210 - "
                             "Type d'abonnement: Heures Creuses"));

    // An unknown option on meter 2 leaves its subscription type empty.
    r.cpt(2).option_tarifaire = option_code::inconnu;
    EXPECT_TRUE(ligne_identite(r, s, hc, hc)
                    .endsWith(QStringLiteral(" -  ADCO cpt2: 029876543210 - Type d'abonnement: ")));

    // An unread meter 2 drops its whole part.
    r.option_lue_of(2) = false;
    EXPECT_TRUE(ligne_identite(r, s, hc, hc).endsWith(QStringLiteral("Option Heures Creuses")));
    r.option_lue_of(2) = true;

    // With both meters on the yellow option, the line holds only the subscription types, without
    // ADCO or current.
    r.cpt(1).option_tarifaire = option_code::jaune;
    r.cpt(2).option_tarifaire = option_code::jaune;
    EXPECT_EQ(ligne_identite(r, s, jaune, jaune),
              QStringLiteral("cpt1 Type d'abonnement: Tarification JAUNE - cpt2 Type "
                             "d'abonnement: Tarification JAUNE"));

    // mode_interface 0 keeps meter 1 only.
    s.mode_interface = 0;
    r.cpt(1).option_tarifaire = option_code::producteur;
    EXPECT_EQ(ligne_identite(r, s, QStringLiteral("Option Production"), jaune),
              QStringLiteral("cpt1 Type d'abonnement: Option Production"));
}

TEST(RecordLines, BaseNameOfTheRecordFile) {
    // No fixture restores the regional formats here, so the test saves and restores them itself.
    const regional::Formats previous = regional::setCurrent(regional::Formats{});
    const ManualClock clock(QDateTime(QDate(2012, 5, 31), QTime(10, 0)));
    Settings s;
    // type_nom_fichier 1 adds the clock's day to the name: format_date 0 gives ddmmyyyy, 1 gives
    // yyyy-mm-dd. type_nom_fichier 0 gives a fixed name.
    s.type_nom_fichier = 1;
    s.format_date = 0;
    EXPECT_EQ(base_nom_fichier_enr(s, clock), QStringLiteral("/teleinfo31052012"));
    s.format_date = 1;
    EXPECT_EQ(base_nom_fichier_enr(s, clock), QStringLiteral("/teleinfo2012-05-31"));
    s.type_nom_fichier = 0;
    EXPECT_EQ(base_nom_fichier_enr(s, clock), QStringLiteral("/enregistrements"));
    regional::setCurrent(previous);
}

// A path in the record folder has one separator before the name, whether
// the folder ends with one (the program's folder) or not.
TEST(RecordLines, PathInTheRecordFolder) {
    Settings s;
    const std::pair<const char*, const char*> cases[] = {
        {"/home/jean/releves", "/home/jean/releves/enregistrements"},
        {"/home/jean/releves/", "/home/jean/releves/enregistrements"},
        {"/", "/enregistrements"},
        {"", "/enregistrements"},
    };
    // With a trailing separator, a bare root or an empty folder, the path still has exactly one
    // slash before the name.
    for (const auto& [dossier, chemin] : cases) {
        s.repertoir_enr = QString::fromLatin1(dossier);
        EXPECT_EQ(chemin_enr(s, QStringLiteral("/enregistrements")), QString::fromLatin1(chemin))
            << dossier;
    }
}

} // namespace
