// Dorvanel end to end on the interface simulator: the program's windows
// offscreen, the real serial port on the simulator's pseudo-terminal, the
// real decoder, the meters sped up.

#include "acquisition/reading/interface_scan.h"
#include "acquisition/reading/reading_control.h"
#include "acquisition/windows/program_windows.h"
#include "acquisition/windows/unit_cfg.h"
#include "controls/zq_gauge.h"
#include "controls/zq_led.h"
#include "platform/device/com_port.h"
#include "platform/ui/message_box.h"
#include "publishing/alerts/alert_fields.h"
#include "publishing/alerts/alert_table.h"
#include "state/settings_files.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/files.h"
#include "tests/support/recorded_boxes.h"
#include "tests/support/scoped_env.h"
#include "tests/support/smtp_sink.h"
#include "tests/support/wait_for.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

namespace {

constexpr double meter_speed = 20;

class ProgramTest : public SimulatorTest {
protected:
    ProgramTest() : SimulatorTest(meter_speed) {}

    void SetUp() override {
        SimulatorTest::SetUp();
        ASSERT_TRUE(folder.isValid());
    }

    void TearDown() override {
        program.Form1.reset();
        SimulatorTest::TearDown();
    }

    // The general settings: two meters, meter 2 in standard mode.
    void writeSettings(const QByteArray& extra = {}) {
        putFileBytes(folder.filePath(QStringLiteral("teleinfo_cfg.ini")),
                     "[CONFIG_PRG]\r\nMODE_INTERFACE=1\r\nMODE_TIC_cpt1=0\r\nMODE_TIC_cpt2=1\r\n" +
                         extra);
    }

    int addInterface(const char* description, const std::string& meter1,
                     const std::string& meter2) {
        if (description == std::string(one_tic_description))
            return add(one_tic_spec("VX000003", meter1));
        DeviceSpec spec = interface_spec(description, meter1, meter2);
        if (description == std::string(xbee_description))
            spec.record = interface_record(InterfaceKind::Xbee, true, "VX000002");
        return add(spec);
    }

    // Creates the windows as the program does, shows the main window and
    // waits for the start-up, which the focus entering the window starts.
    void startProgram(const QStringList& arguments = {}) {
        if (!QFile::exists(folder.filePath(QStringLiteral("teleinfo_cfg.ini"))))
            writeSettings();
        environment = std::make_unique<ProgramEnvironment>(
            ProgramEnvironment{clock, secrets, folder.path() + u'/', arguments});
        program = createProgramWindows(settings, readings, *environment);
        if (beforeShow)
            beforeShow(form());
        form().show();
        form().activateWindow();
        ASSERT_TRUE(waitFor([this] { return form().demarrage_fait(); }));
    }

    TForm1& form() { return *program.Form1; }
    const InterfaceState& interface_() { return form().etat_interface; }
    ReadingControl& lecture() { return form().lecture(); }
    template <class T> T* child(const char* name) {
        T* found = form().findChild<T*>(QLatin1String(name));
        EXPECT_NE(found, nullptr) << name;
        return found;
    }

    void clickLecture() { form().Button_lecture->click(); }

    // Starts or stops reading; the test gives the record ticks itself.
    void readWithTicksOfTheTest() {
        clickLecture();
        form().Timer_sauv->stop();
    }

    bool reading() { return lecture().lecture_active == 1 && form().ComPort1->Connected(); }

    // Reads a two-meter interface, then unplugs it and waits for reading to
    // stop.
    ::testing::AssertionResult readThenUnplug() {
        addInterface(wired_description, "historic-base", "standard-base");
        startProgram();
        clickLecture();
        if (!waitForPackets(1, 2))
            return ::testing::AssertionFailure() << "meter 1 was not read";
        sim.unplug(0);
        return waitFor([&] { return lecture().lecture_active == 0; });
    }

    // The given meter has been selected and decoded at least `packets`
    // packets since reading started.
    ::testing::AssertionResult waitForPackets(int meter, int packets) {
        return waitFor([=, this] {
            return readings.cpt_actif == meter && readings.trames_of(meter) >= packets;
        });
    }

    // Starts reading and waits for a tick of the alternation timer on meter 1
    // after more than 4 packets, when two meters would switch.
    ::testing::AssertionResult readUntilASwitchIsDue() {
        bool due = false;
        const QMetaObject::Connection tick =
            QObject::connect(form().Timer_cpts, &QTimer::timeout, [&] {
                if (readings.trames_depuis_bascule > 4 && readings.cpt_actif == 1)
                    due = true;
            });
        clickLecture();
        const ::testing::AssertionResult result = reading() ? waitFor([&] { return due; })
                                                            : ::testing::AssertionFailure()
                                                                  << "reading did not start";
        QObject::disconnect(tick);
        return result;
    }

    // From the start on, counts the mails that the program asks for: a mail
    // asked is on its way at once, whenever its server takes it.
    void countMailsAsked() {
        beforeShow = [this](TForm1& window) {
            window.envoie_mail = [this, send = window.envoie_mail] {
                ++mailsAsked;
                send();
            };
        };
    }

    QStringList boxTexts() const {
        QStringList texts;
        for (const message_box::Box& box : boxes)
            texts << box.text;
        return texts;
    }

    QTemporaryDir folder;
    QTemporaryDir configFolder;
    StoredSecrets secrets{configFolder.path()};
    ManualClock clock;
    Settings settings;
    Readings readings;
    std::unique_ptr<ProgramEnvironment> environment;
    ProgramWindows program;
    RecordedBoxes recorded;
    QList<message_box::Box>& boxes = recorded.boxes;
    std::function<void(const message_box::Box&)>& onBox = recorded.onBox;
    std::function<void(TForm1&)> beforeShow;
    int mailsAsked = 0;
};

TEST_F(ProgramTest, NoInterfaceLeavesReadingUnavailable) {
    startProgram();
    EXPECT_EQ(interface_().interface_trouvee, 0);
    EXPECT_EQ(form().Label_type_interface->text(), QStringLiteral("pas d'Interface"));
    EXPECT_TRUE(form().Label_com->text().isEmpty());
    EXPECT_FALSE(form().Button_lecture->isEnabled());
    EXPECT_TRUE(boxes.isEmpty()) << boxTexts().join(u'\n').toStdString();
}

TEST_F(ProgramTest, TheOneMeterInterfaceForcesOneMeterModeAndNeverSwitches) {
    addInterface(one_tic_description, "historic-base", "none");
    startProgram();
    EXPECT_EQ(form().Label_type_interface->text(), QStringLiteral("USB 1 compteur"));
    EXPECT_EQ(settings.mode_interface, 0);
    EXPECT_FALSE(form().GroupBox_cpt2->isVisible());
    EXPECT_EQ(interface_().reset_quotidien, 1);
    EXPECT_FALSE(fileBytes(folder.filePath(QStringLiteral("teleinfo_cfg.ini")))
                     .contains("MODE_INTERFACE=0"));
    const int com = sim.state(0)->comNumber;
    EXPECT_EQ(form().Label_com->text(), QStringLiteral("sur COM %1").arg(com));
    EXPECT_EQ(form().ComPort1->Port(), QStringLiteral("COM%1").arg(com));

    // A tick of the alternation timer with enough packets still keeps meter 1.
    ASSERT_TRUE(readUntilASwitchIsDue());
    EXPECT_EQ(readings.cpt_actif, 1);
    EXPECT_EQ(readings.trames_cpt2, 0);
    EXPECT_FALSE(form().Edit_ADCO1->text().isEmpty());
}

// Both wired kinds: each meter in turn after more than 4 packets, at its own
// baud rate, the first packets after each start and switch dropped.
struct TwoMeterCase {
    const char* description;
    const char* caption;
    int watchMs;
    int dropped;
};

class TwoMeterTest : public ProgramTest, public ::testing::WithParamInterface<TwoMeterCase> {};

TEST_P(TwoMeterTest, MetersAlternateAtTheirOwnBaudRates) {
    const TwoMeterCase& c = GetParam();
    addInterface(c.description, "historic-hc", "standard-base");
    startProgram();
    EXPECT_EQ(form().Label_type_interface->text(), QLatin1String(c.caption));
    EXPECT_EQ(form().Timer_presence_signal->interval(), c.watchMs);
    EXPECT_EQ(interface_().type_interface, c.dropped);

    clickLecture();
    ASSERT_TRUE(reading());
    EXPECT_EQ(form().Button_lecture->text(), QStringLiteral("Arret Lecture"));
    EXPECT_FALSE(form().Button_scan->isEnabled());
    EXPECT_TRUE(form().zqLed_Led_verte->LedOn());
    EXPECT_EQ(form().ComPort1->BaudRate(), 1200);

    // The dropped packets count toward the switch, not for the meter.
    ASSERT_TRUE(waitFor(
        [&] { return readings.cpt_actif == 1 && readings.trames_depuis_bascule > c.dropped; }));
    EXPECT_EQ(readings.trames_cpt1, readings.trames_depuis_bascule - c.dropped);
    ASSERT_TRUE(waitFor([&] { return readings.cpt_actif == 2; }));
    EXPECT_GE(readings.trames_cpt1, 5 - c.dropped);
    EXPECT_EQ(form().ComPort1->BaudRate(), 9600);
    EXPECT_TRUE(form().zqLed_Led_jaune->LedOn());
    EXPECT_FALSE(form().zqLed_Led_verte->LedOn());
    EXPECT_FALSE(form().Edit_ADCO1->text().isEmpty());

    ASSERT_TRUE(waitFor(
        [&] { return readings.cpt_actif == 2 && readings.trames_depuis_bascule > c.dropped; }));
    EXPECT_EQ(readings.trames_cpt2, readings.trames_depuis_bascule - c.dropped);
    ASSERT_TRUE(waitFor([&] { return readings.cpt_actif == 1; }));
    EXPECT_FALSE(form().Edit_ADCO2->text().isEmpty());
    EXPECT_EQ(form().ComPort1->BaudRate(), 1200);
    EXPECT_EQ(lecture().signal_cpt1, 1);
    EXPECT_EQ(lecture().signal_cpt2, 1);
    EXPECT_TRUE(boxes.isEmpty()) << boxTexts().join(u'\n').toStdString();

    // Stopping sets meter 1's current gauge to 0 only.
    const int gaugeCpt2 = form().zqGauge_I1_cpt2->Position();
    clickLecture();
    EXPECT_EQ(form().zqGauge_I1_cpt1->Position(), 0);
    EXPECT_EQ(form().zqGauge_I1_cpt2->Position(), gaugeCpt2);
    EXPECT_EQ(lecture().lecture_active, 0);
    EXPECT_FALSE(form().ComPort1->Connected());
    EXPECT_EQ(form().Button_lecture->text(), QStringLiteral("Lecture"));
    EXPECT_TRUE(form().Button_scan->isEnabled());
    EXPECT_FALSE(form().Timer_cpts->isActive());
    EXPECT_FALSE(form().Timer_presence_signal->isActive());
    EXPECT_FALSE(form().Timer_sauv->isActive());
    EXPECT_EQ(readings.cpt_actif, 0);
    EXPECT_EQ(sim.state(0)->pins & 3, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, TwoMeterTest,
    ::testing::Values(TwoMeterCase{wired_description, "USB 2 compteurs", 5000, 1},
                      TwoMeterCase{xbee_description, " XBEE 2 compteurs", 10000, 2}),
    [](const auto& info) { return info.param.dropped == 1 ? "Usb" : "Xbee"; });

// An error of the alert evaluation does not end reception: the packet is
// counted, the next ones are decoded and counted, and the error is shown once.
TEST_F(ProgramTest, AnErrorOfThePacketHandlerIsShownOnceAndReceptionGoesOn) {
    putFileBytes(folder.filePath(QStringLiteral("alertes_mails.ini")),
                 "[CONFIG_MAIL]\r\nACTIF=1\r\nTABLEAU VIDE=NON\r\n");
    addInterface(wired_description, "historic-base", "standard-base");
    int evaluations = 0;
    beforeShow = [&](TForm1& window) {
        window.mail_alerte = [&] {
            if (++evaluations == 1)
                throw std::runtime_error("Echec de l'envoi du mail");
        };
    };
    startProgram();
    clickLecture();
    ASSERT_TRUE(waitFor([&] { return evaluations >= 4; }));
    EXPECT_EQ(evaluations, readings.trames_cpt1 + readings.trames_cpt2);
    EXPECT_FALSE(form().Edit_index1->text().isEmpty());
    EXPECT_TRUE(reading());
    ASSERT_EQ(boxTexts(), QStringList{QStringLiteral("Echec de l'envoi du mail")});
    EXPECT_EQ(boxes[0].kind, message_box::Kind::Error);
}

TEST_F(ProgramTest, MeterTwoNotWiredTripsTheWatchAfterTheFirstSwitch) {
    addInterface(wired_description, "historic-base", "none");
    startProgram();
    clickLecture();
    ASSERT_TRUE(waitFor([&] { return readings.cpt_actif == 2; }));
    // The switch gives the new meter a whole watch period.
    EXPECT_TRUE(form().Timer_presence_signal->isActive());
    EXPECT_TRUE(boxes.isEmpty());
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral("Vérifier branchement Compteur 2")});
    EXPECT_EQ(boxes.first().kind, message_box::Kind::Plain);
    EXPECT_EQ(lecture().lecture_active, 0);
    EXPECT_FALSE(form().ComPort1->Connected());
    EXPECT_EQ(form().Button_lecture->text(), QStringLiteral("Lecture"));
    EXPECT_EQ(readings.cpt_actif, 0);
}

TEST_F(ProgramTest, StartArgumentWithTheInterfaceStartsReadingAndReducesTheWindow) {
    addInterface(wired_description, "historic-base", "standard-base");
    startProgram({QStringLiteral("start")});
    EXPECT_FALSE(form().Minimize->isEnabled());
    ASSERT_TRUE(waitFor([&] { return reading(); }));
    EXPECT_FALSE(form().Timer_minimise->isActive());
    EXPECT_FALSE(form().Panel_demauto->isVisible());
    EXPECT_TRUE(form().Show1->isEnabled());
    EXPECT_TRUE(form().show_all->isEnabled());
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        EXPECT_FALSE(form().isVisible());
    } else {
        EXPECT_TRUE(form().isMinimized());
        EXPECT_FALSE(form().updatesEnabled()) << "a reduced window draws nothing";
    }

    form().Show1->trigger();
    EXPECT_TRUE(form().isVisible());
    EXPECT_FALSE(form().isMinimized());
    EXPECT_TRUE(form().updatesEnabled());
    EXPECT_TRUE(form().Minimize->isEnabled());
    EXPECT_FALSE(form().Show1->isEnabled());
    EXPECT_FALSE(form().show_all->isEnabled());
}

TEST_F(ProgramTest, StartArgumentWithoutInterfaceGivesUpAfter121Rescans) {
    startProgram({QStringLiteral("start")});
    ASSERT_TRUE(waitFor([&] { return form().demarrage_auto().essais_demauto == 1; }));
    EXPECT_TRUE(form().Panel_demauto->isVisible());
    EXPECT_EQ(form().Timer_minimise->interval(), 1000);
    // The remaining ticks, without waiting two minutes for them.
    sim.clearLog();
    for (int tick = 2; tick <= 121; ++tick)
        form().demarrage_auto().Timer_minimiseTimer();
    EXPECT_EQ(form().demarrage_auto().essais_demauto, 121);
    EXPECT_TRUE(form().Timer_minimise->isActive());
    EXPECT_EQ(form().Label_demauto3->text(), QStringLiteral("Patienter"));
    form().demarrage_auto().Timer_minimiseTimer();
    EXPECT_EQ(form().Label_demauto3->text(), QStringLiteral("ERREUR"));
    EXPECT_FALSE(form().Timer_minimise->isActive());
    EXPECT_TRUE(form().Panel_demauto->isVisible());
    EXPECT_TRUE(form().isVisible());
    EXPECT_FALSE(form().isMinimized());
    EXPECT_EQ(interface_().interface_trouvee, 0);
}

TEST_F(ProgramTest, TheAutomaticStartKeepsAReadingStartedByHand) {
    addInterface(wired_description, "historic-base", "standard-base");
    startProgram({QStringLiteral("start")});
    clickLecture();
    ASSERT_TRUE(reading());
    ASSERT_TRUE(waitFor([&] { return !form().Timer_minimise->isActive(); }));
    EXPECT_TRUE(reading());
    EXPECT_FALSE(form().Panel_demauto->isVisible());
    EXPECT_TRUE(form().Show1->isEnabled());
    EXPECT_TRUE(waitForPackets(1, 2));
}

TEST_F(ProgramTest, StartArgumentIsExact) {
    addInterface(wired_description, "historic-base", "standard-base");
    startProgram({QStringLiteral("Start")});
    EXPECT_FALSE(form().Timer_minimise->isActive());
    EXPECT_TRUE(form().Minimize->isEnabled());
}

TEST_F(ProgramTest, MenuCommandsAreRefusedWhileReadingAndQuitterEndsAfterwards) {
    addInterface(wired_description, "historic-base", "standard-base");
    startProgram();
    clickLecture();
    ASSERT_TRUE(reading());
    for (QAction* command : {form().Quitter1, form().Comfiguration1, form().Diagnostique1}) {
        boxes.clear();
        command->trigger();
        ASSERT_EQ(boxes.size(), 1) << command->text().toStdString();
        EXPECT_EQ(boxes[0].kind, message_box::Kind::Warning);
        EXPECT_EQ(boxes[0].text, QStringLiteral("Option indisponible ! Lecture en cours"));
        EXPECT_EQ(boxes[0].caption, QStringLiteral("Lecture en cours"));
        EXPECT_TRUE(reading());
        EXPECT_TRUE(form().isVisible());
    }

    // The close button does nothing, reading or not.
    EXPECT_FALSE(form().close());
    clickLecture();
    EXPECT_FALSE(form().close());
    EXPECT_TRUE(form().isVisible());
    form().Quitter1->trigger();
    EXPECT_FALSE(form().isVisible());
}

TEST_F(ProgramTest, AnUnpluggedInterfaceStopsReadingWithOnePortErrorUntilItIsBack) {
    ASSERT_TRUE(readThenUnplug());
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(boxes[0].kind, message_box::Kind::Error);
    EXPECT_TRUE(boxes[0].text.startsWith(
        QStringLiteral("Erreur du port COM : lecture impossible sur le port COM")));
    EXPECT_FALSE(form().ComPort1->Connected());
    EXPECT_EQ(form().Button_lecture->text(), QStringLiteral("Lecture"));
    EXPECT_FALSE(form().zqLed_Led_bleu->LedOn());
    // While it is away the interface is looked for, and missed, every second.
    ASSERT_TRUE(waitFor(
        [&] { return form().Label_type_interface->text() == QStringLiteral("pas d'Interface"); }));
    EXPECT_FALSE(reading());

    // Plugged in again, it is read again without a click, and nothing more
    // was shown by the tries meanwhile.
    sim.replug(0);
    ASSERT_TRUE(waitFor([&] { return reading(); }));
    EXPECT_TRUE(waitForPackets(1, 2));
    ASSERT_EQ(boxes.size(), 1) << boxTexts().join(u'\n').toStdString();
    EXPECT_EQ(boxes[0].failures, 1);
    EXPECT_EQ(boxes[0].recovery, QStringLiteral("Rétabli à 12:00"));
}

// A reading started by hand while the interface is looked for again ends the
// search.
TEST_F(ProgramTest, AReadingStartedByHandEndsTheSearchForAnUnpluggedInterface) {
    ASSERT_TRUE(readThenUnplug());
    sim.replug(0);
    form().Button_scan->click();
    clickLecture();
    ASSERT_TRUE(reading());
    // The search's next tries, the first of which ends it.
    ASSERT_TRUE(runTimersDueWithin(std::chrono::milliseconds(ReadingRecovery::kRetryMs * 5 / 2)));
    EXPECT_TRUE(reading());
    EXPECT_TRUE(waitForPackets(1, 2));
}

// After a reset the chip's port is away while the chip is enumerated again:
// reading starts once it is back, also when it was stopped.
TEST_F(ProgramTest, ResetModuleStartsReadingOnceThePortIsBack) {
    addInterface(wired_description, "historic-base", "standard-base");
    startProgram();
    ASSERT_EQ(lecture().lecture_active, 0);
    sim.clearLog();
    form().reset_module();
    bool reset = false;
    for (const LogEntry& entry : sim.log())
        reset = reset || entry.function == "FT_ResetPort";
    EXPECT_TRUE(reset);
    EXPECT_FALSE(form().ComPort1->Present());
    EXPECT_FALSE(reading());
    ASSERT_TRUE(waitFor([&] { return reading(); }));
    EXPECT_TRUE(waitForPackets(1, 2));
    EXPECT_TRUE(boxes.isEmpty()) << boxTexts().join(u'\n').toStdString();
}

TEST_F(ProgramTest, APortThatDoesNotComeBackAfterAResetFailsTheStartOnce) {
    addInterface(wired_description, "historic-base", "standard-base");
    sim.setResetAbsence(std::chrono::minutes(1));
    startProgram();
    clickLecture();
    ASSERT_TRUE(waitForPackets(1, 2));
    form().reset_module();
    EXPECT_FALSE(reading());
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
    // The port's probe, every 100 ms while it waits, gives up once.
    ASSERT_TRUE(runTimersDueWithin(std::chrono::milliseconds(1000)));
    const QString port = form().ComPort1->Port();
    EXPECT_EQ(boxTexts(), QStringList{"Erreur du port COM : ouverture impossible du port " + port});
    EXPECT_EQ(boxes[0].failures, 1);
    EXPECT_EQ(boxes[0].kind, message_box::Kind::Error);
    EXPECT_EQ(lecture().lecture_active, 0);
    EXPECT_EQ(form().Button_lecture->text(), QStringLiteral("Lecture"));
}

TEST_F(ProgramTest, APortThatCannotBeReopenedAtASwitchStopsReadingCleanly) {
    addInterface(wired_description, "historic-base", "standard-base");
    startProgram();
    clickLecture();
    ASSERT_TRUE(waitForPackets(1, 1));
    form().ComPort1->setPort(QStringLiteral("COM99")); // no such port
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(boxes[0].kind, message_box::Kind::Error);
    EXPECT_EQ(lecture().lecture_active, 0);
    EXPECT_EQ(form().Button_lecture->text(), QStringLiteral("Lecture"));
    EXPECT_FALSE(form().Timer_cpts->isActive());
    EXPECT_FALSE(form().Timer_presence_signal->isActive());
    EXPECT_EQ(sim.state(0)->pins & 3, 0);
    // The search for the interface then tries again every second, without a
    // box of its own.
    ASSERT_TRUE(runTimersDueWithin(std::chrono::milliseconds(ReadingRecovery::kRetryMs * 5 / 2)));
    EXPECT_EQ(boxTexts(), QStringList{QStringLiteral(
                              "Erreur du port COM : ouverture impossible du port COM99")});
    EXPECT_EQ(boxes[0].failures, 1);
}

TEST_F(ProgramTest, TheAutomaticStartRetriesAPortThatFailsWithOneBoxForTheRun) {
    addInterface(wired_description, "historic-base", "standard-base");
    startProgram({QStringLiteral("start")});
    const QString port = form().ComPort1->Port();
    form().ComPort1->setPort(QStringLiteral("COM99"));
    ASSERT_FALSE(reading());
    int ticks = 0;
    QObject::connect(form().Timer_minimise, &QTimer::timeout, [&] { ++ticks; });
    // The box stays open for three ticks, as a modal box would.
    int ticksWhileOpen = 0;
    onBox = [&](const message_box::Box& box) {
        if (box.update)
            return;
        const int ticksAtOpen = ticks;
        EXPECT_TRUE(waitFor([&] { return ticks >= ticksAtOpen + 3; }));
        ticksWhileOpen = ticks - ticksAtOpen;
    };
    ASSERT_TRUE(waitFor([&] { return ticksWhileOpen > 0; }));
    EXPECT_GE(ticksWhileOpen, 3);
    // The click: the tries go on without a box of their own.
    onBox = nullptr;
    message_box::close(message_box::Road::SerialPort);
    const int ticksAtClose = ticks;
    ASSERT_TRUE(waitFor([&] { return ticks >= ticksAtClose + 3; }));
    ASSERT_EQ(boxes.size(), 1) << boxTexts().join(u'\n').toStdString();
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Erreur du port COM : ouverture impossible du port COM99"));
    EXPECT_EQ(form().Timer_minimise->interval(), 1000);
    EXPECT_FALSE(reading());
    EXPECT_FALSE(form().Timer_presence_signal->isActive());
    EXPECT_FALSE(form().Timer_sauv->isActive());

    form().ComPort1->setPort(port);
    ASSERT_TRUE(waitFor([&] { return reading(); }));
    EXPECT_FALSE(form().Timer_minimise->isActive());
}

TEST_F(ProgramTest, TheTrayIconShowsTheWindowOrOpensItsMenu) {
    addInterface(wired_description, "historic-base", "standard-base");
    startProgram();
    // A later entry of the focus does not run the start-up again.
    sim.clearLog();
    form().Button1->setFocus();
    form().Button_scan->setFocus();
    ASSERT_TRUE(waitFor([&] { return form().Button_scan->hasFocus(); }));
    EXPECT_TRUE(sim.log().empty());

    EXPECT_FALSE(form().windowFlags() & Qt::WindowCloseButtonHint);
    form().Rduire1->trigger();
    EXPECT_FALSE(form().Minimize->isEnabled());
    EXPECT_TRUE(form().Show1->isEnabled());
    form().message_systray(QSystemTrayIcon::Trigger);
    EXPECT_TRUE(form().isVisible());
    EXPECT_FALSE(form().isMinimized());
    EXPECT_FALSE(form().Show1->isEnabled());
    form().message_systray(QSystemTrayIcon::Context);
    EXPECT_TRUE(waitFor([&] { return form().PopupsytrayMenu->isVisible(); }));
    form().PopupsytrayMenu->hide();
}

TEST_F(ProgramTest, TheRestartMailGoesOnceWithStartAndBothSwitches) {
    putFileBytes(folder.filePath(QStringLiteral("alertes_mails.ini")),
                 "[CONFIG_MAIL]\r\nACTIF=1\r\nENTETE=Maison\r\n"
                 "[CONFIG_ALERTE]\r\nREDEMARRAGE PC=1\r\n");
    clock.set(QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)));
    QStringList sent;
    beforeShow = [&](TForm1& window) {
        window.envoie_mail = [&] { sent << window.Memo_alerte.toPlainText(); };
    };
    startProgram({QStringLiteral("start")});
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0], QStringLiteral("Maison\nRedémarrage automatique de l'ordinateur !\n"
                                      "le 05/03/2024 à 09:05:07"));
    EXPECT_EQ(form().mail_redemarrage_envoye, 1);
    // The body then holds the header only, ready for the alerts.
    EXPECT_EQ(form().Memo_alerte.toPlainText(), QStringLiteral("Maison"));
}

// Mail alerts on, through the SMTP server on 127.0.0.1 at `port`, with one
// after-delay alert on meter 1's current: above 0 A.
void writeCurrentAlert(const QString& folder, const StoredSecrets& secrets, uint16_t port,
                       int32_t redemarrage_pc = 0, const char* reactivation = "60") {
    Settings mail;
    mail.mail_actif = 1;
    mail.redemarrage_pc = redemarrage_pc;
    mail.mail_emetteur = QStringLiteral("maison@example.fr");
    mail.mail_destinataire = QStringLiteral("jean@example.fr");
    mail.mail_smtp = QStringLiteral("127.0.0.1");
    mail.mail_port_smtp = QString::number(port);
    mail.mail_entete = QStringLiteral("Maison");
    mail.mail_password = QStringLiteral("s3cr3t-Mot");
    mail.alerte_reactivation = QLatin1String(reactivation);
    AlertFields alert;
    alert.compteur = 0;
    alert.quantite = quantite::courant_mono;
    alert.signe = 3; // ">"
    alert.valeur = QStringLiteral("0");
    alert.message = QStringLiteral("I = %V A");
    alert.mode = alert_table::mode_apres_tempo;
    TextGrid table(alert_table::kColumnCount, 1);
    ecrit_alerte(table, 0, alert);
    SettingsFiles(folder, secrets).saveAlertSettings(mail, table);
}

TEST_F(ProgramTest, ACurrentAboveItsThresholdMailsOnceThenAgainAfterTheDelay) {
    SmtpSink sink;
    writeCurrentAlert(folder.path(), secrets, sink.port());
    addInterface(wired_description, "historic-base", "standard-base");
    clock.set(QDateTime(QDate(2012, 5, 31), QTime(14, 3, 27)));
    countMailsAsked();
    startProgram();
    clickLecture();
    ASSERT_TRUE(waitFor([&] { return sink.messages().size() == 1; }));
    const QString body = sink.messages()[0][QStringLiteral("body")].toString();
    EXPECT_TRUE(body.startsWith(QStringLiteral("Maison\nI = ")) && body.endsWith(" A\n"))
        << body.toStdString();
    EXPECT_EQ(form().StringGrid_prog.cell(alert_table::col_rearmement, 0),
              QStringLiteral("15:03:27"));

    // While it waits, more packets send nothing.
    const int32_t counted = readings.trames_cpt1 + readings.trames_cpt2;
    ASSERT_TRUE(
        waitFor([&] { return readings.trames_cpt1 + readings.trames_cpt2 >= counted + 4; }));
    EXPECT_EQ(mailsAsked, 1);

    // At the re-arm second the timer arms it again, and the next packet mails.
    clock.set(QDateTime(QDate(2012, 5, 31), QTime(15, 3, 27)));
    ASSERT_TRUE(waitFor([&] { return sink.messages().size() == 2; }));
    EXPECT_TRUE(boxes.isEmpty()) << boxTexts().join(u'\n').toStdString();
}

TEST_F(ProgramTest, ADayLongDelayWaitsTheWholeDayWhilePacketsAndTicksGoOn) {
    SmtpSink sink;
    writeCurrentAlert(folder.path(), secrets, sink.port(), 0, "1440");
    addInterface(wired_description, "historic-base", "standard-base");
    clock.set(QDateTime(QDate(2012, 5, 31), QTime(14, 3, 27)));
    countMailsAsked();
    startProgram();
    clickLecture();
    ASSERT_TRUE(waitFor([&] { return sink.messages().size() == 1; }));
    EXPECT_EQ(form().StringGrid_prog.cell(alert_table::col_rearmement, 0),
              QStringLiteral("14:03:27"));
    int rearmTicks = 0;
    QObject::connect(form().Timer_mail, &QTimer::timeout, [&] { ++rearmTicks; });
    // Two ticks of the re-arm timer, then the packets that would mail.
    const auto ticksThenPackets = [&] {
        const int ticks = rearmTicks;
        if (!waitFor([&] { return rearmTicks >= ticks + 2; }))
            return false;
        const int32_t counted = readings.trames_cpt1 + readings.trames_cpt2;
        return bool(
            waitFor([&] { return readings.trames_cpt1 + readings.trames_cpt2 >= counted + 4; }));
    };

    // The re-arm timer ticks in the second the alert fired, and packets go on.
    ASSERT_TRUE(ticksThenPackets());
    clock.set(QDateTime(QDate(2012, 6, 1), QTime(14, 3, 26)));
    ASSERT_TRUE(ticksThenPackets());
    EXPECT_EQ(mailsAsked, 1);

    clock.set(QDateTime(QDate(2012, 6, 1), QTime(14, 3, 27)));
    ASSERT_TRUE(waitFor([&] { return sink.messages().size() == 2; }));
    EXPECT_TRUE(boxes.isEmpty()) << boxTexts().join(u'\n').toStdString();
}

TEST_F(ProgramTest, AnAlertMailThatCannotBeSentIsShownAndReadingGoesOn) {
    writeCurrentAlert(folder.path(), secrets, closedPort());
    addInterface(wired_description, "historic-base", "standard-base");
    startProgram();
    clickLecture();
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(boxes[0].kind, message_box::Kind::Error);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Envoi du mail impossible")))
        << boxes[0].text.toStdString();
    EXPECT_FALSE(boxes[0].text.contains(QStringLiteral("s3cr3t-Mot")));

    const int32_t counted = readings.trames_cpt1 + readings.trames_cpt2;
    ASSERT_TRUE(
        waitFor([&] { return readings.trames_cpt1 + readings.trames_cpt2 >= counted + 4; }));
    EXPECT_TRUE(reading());
    // The waiting alert is not fired again; its line stays for the next mail.
    EXPECT_EQ(boxes.size(), 1) << boxTexts().join(u'\n').toStdString();
    ASSERT_EQ(form().Memo_alerte.lines().size(), 2);
    EXPECT_TRUE(form().Memo_alerte.lines()[1].startsWith(QStringLiteral("I = ")));
}

TEST_F(ProgramTest, ARestartMailThatCannotBeSentKeepsItsLinesAndTheAutomaticStartGoesOn) {
    writeCurrentAlert(folder.path(), secrets, closedPort(), 1);
    clock.set(QDateTime(QDate(2024, 3, 5), QTime(9, 5, 7)));
    startProgram({QStringLiteral("start")});
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
    EXPECT_EQ(boxes.size(), 1);
    EXPECT_TRUE(boxes[0].text.startsWith(QStringLiteral("Envoi du mail impossible")));
    EXPECT_EQ(form().mail_redemarrage_envoye, 1);
    EXPECT_EQ(form().Memo_alerte.toPlainText(),
              QStringLiteral("Maison\nRedémarrage automatique de l'ordinateur !\n"
                             "le 05/03/2024 à 09:05:07"));
    EXPECT_TRUE(form().Timer_minimise->isActive());
}

TEST_F(ProgramTest, SettingsFilesThatCannotBeReadAreReportedInOneBox) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("teleinfo_cfg.ini")));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("alertes_mails.ini")));
    startProgram();
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
    // Whatever else the start-up posted has come too.
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(boxes.size(), 1);
    EXPECT_EQ(boxes[0].kind, message_box::Kind::Error);
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("teleinfo_cfg.ini")));
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("alertes_mails.ini")));
}

// An unattended start does not wait for the click on the settings' problems:
// reading starts while their box is still open.
TEST_F(ProgramTest, TheAutomaticStartReadsWhileTheSettingsProblemsAreShown) {
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("alertes_mails.ini")));
    addInterface(wired_description, "historic-base", "standard-base");
    bool readingWhileShown = false;
    onBox = [&](const message_box::Box& box) {
        if (box.text.contains(QStringLiteral("alertes_mails.ini")))
            readingWhileShown = waitFor([&] { return waitForPackets(1, 2); }, 20000);
    };
    startProgram({QStringLiteral("start")});
    ASSERT_TRUE(waitFor([&] { return !boxes.isEmpty(); }));
    EXPECT_TRUE(readingWhileShown);
    EXPECT_EQ(boxes.size(), 1);
}

// Without a record folder the records and the yearly file go to the
// program's folder, and the settings file keeps its empty folder.
TEST_F(ProgramTest, WithoutARecordFolderFilesGoToTheProgramsFolder) {
    addInterface(wired_description, "historic-base", "standard-base");
    clock.set(QDateTime(QDate(2012, 5, 31), QTime(23, 59, 0)));
    startProgram();
    form().Timer_donnees_jourTimer();
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("2012teleinfo.csv"))));

    clickLecture();
    EXPECT_EQ(settings.repertoir_enr, folder.path() + u'/');
    ASSERT_TRUE(waitFor([this] { return readings.option_lue == std::array{true, true}; }));
    form().Sauv_Timer();
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("enregistrements.csv"))));
    EXPECT_FALSE(
        fileBytes(folder.filePath(QStringLiteral("teleinfo_cfg.ini"))).contains("REPERTOIR_ENR"));
}

// Record ticks that cannot write share one box, which tells when a row was
// written again.
TEST_F(ProgramTest, RecordFailuresShareOneBoxThatTellsWhenRowsCameBack) {
    addInterface(wired_description, "historic-base", "standard-base");
    startProgram();
    clickLecture();
    ASSERT_TRUE(waitFor([this] { return readings.option_lue == std::array{true, true}; }));
    ASSERT_TRUE(QDir(folder.path()).mkdir(QStringLiteral("enregistrements.csv")));
    form().Sauv_Timer();
    clock.set(clock.now().addSecs(70));
    form().Sauv_Timer();
    ASSERT_EQ(boxes.size(), 1) << boxTexts().join(u'\n').toStdString();
    EXPECT_EQ(boxes[0].road, message_box::Road::RecordFiles);
    EXPECT_EQ(boxes[0].failures, 2);
    EXPECT_TRUE(boxes[0].latest.contains(QStringLiteral("enregistrements.csv")))
        << boxes[0].text.toStdString();
    EXPECT_TRUE(
        boxes[0].text.contains(QStringLiteral("le premier à 12:00:00, le dernier à 12:01:10")))
        << boxes[0].text.toStdString();

    ASSERT_TRUE(QDir(folder.path()).rmdir(QStringLiteral("enregistrements.csv")));
    clock.set(clock.now().addSecs(60));
    form().Sauv_Timer();
    EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("enregistrements.csv"))));
    EXPECT_EQ(boxes[0].recovery, QStringLiteral("Rétabli à 12:02"));
    EXPECT_EQ(boxes.size(), 1);
}

// The demo's set-up with meter 2 silent at the start: the record and
// production files wait for meter 2's frames, whose option their header
// lines then describe.
TEST_F(ProgramTest, ALateMeterTwoGetsTheRecordHeaderOfItsRows) {
    writeSettings("PERIODE_ENR=7\r\nFICHIER_PROD_CSV=1\r\nCPT_PROD=2\r\nTYPE_NOM_FICHIER=0\r\n");
    addInterface(wired_description, "historic-hc", "standard-prod");
    sim.setSilenced(0, 2, true);
    startProgram();
    clickLecture();
    ASSERT_TRUE(waitFor([this] { return readings.option_lue_of(1); }));
    form().Sauv_Timer();
    const QString records = folder.filePath(QStringLiteral("enregistrements.csv"));
    EXPECT_FALSE(QFile::exists(records));

    sim.setSilenced(0, 2, false);
    ASSERT_TRUE(waitFor([this] { return readings.option_lue_of(2); }));
    form().Sauv_Timer();
    const QList<QByteArray> header = fileBytes(records).split('\n');
    ASSERT_GE(header.size(), 4);
    EXPECT_TRUE(header[1].endsWith("Type d'abonnement: Production\r")) << header[1].toStdString();
    EXPECT_EQ(header[2], "date,hh:mm:ss,HP,HC,I,Pap VA,PROD,I2,Pap VA cpt2\r");
    EXPECT_EQ(header[3].count(','), header[2].count(','));
    EXPECT_TRUE(fileBytes(folder.filePath(QStringLiteral("prod/prod.csv")))
                    .startsWith("horloge ; PROD\r\n"));
}

// The rows of a record file, each of which must have the fields its column
// line names.
QList<QByteArray> rowsFitting(const QString& file) {
    QList<QByteArray> lines = fileBytes(file).split('\n');
    lines.removeAll(QByteArray());
    const qsizetype colonnes =
        std::find_if(lines.begin(), lines.end(),
                     [](const QByteArray& l) { return l.startsWith("date,hh:mm:ss,"); }) -
        lines.begin();
    EXPECT_LT(colonnes, lines.size()) << file.toStdString() << " has no column line";
    if (colonnes >= lines.size())
        return {};
    const QList<QByteArray> rows = lines.mid(colonnes + 1);
    for (const QByteArray& row : rows)
        EXPECT_EQ(row.count(','), lines[colonnes].count(','))
            << file.toStdString() << ": " << lines[colonnes].toStdString() << " / "
            << row.toStdString();
    return rows;
}

// The program started again on the day's file, meter 2 a standard producer:
// its first rows wait for both meters, none is lost, and every row fits the
// file.
TEST_F(ProgramTest, AStartOnTheDaysFileKeepsEveryRowFitting) {
    writeSettings("PERIODE_ENR=7\r\nFICHIER_PROD_CSV=1\r\nCPT_PROD=2\r\nTYPE_NOM_FICHIER=0\r\n");
    addInterface(wired_description, "historic-hc", "standard-prod");
    const auto bothRead = [this] { return readings.option_lue == std::array{true, true}; };
    startProgram();
    readWithTicksOfTheTest();
    ASSERT_TRUE(waitFor(bothRead));
    form().Sauv_Timer();

    program.Form1.reset();
    readings = Readings{};
    startProgram();
    readWithTicksOfTheTest();
    form().Sauv_Timer();
    ASSERT_TRUE(waitFor(bothRead));
    form().Sauv_Timer();
    // Reading stopped and started again.
    readWithTicksOfTheTest();
    readWithTicksOfTheTest();
    form().Sauv_Timer();
    ASSERT_TRUE(waitFor(bothRead));
    form().Sauv_Timer();

    const QString records = folder.filePath(QStringLiteral("enregistrements.csv"));
    EXPECT_EQ(rowsFitting(records).size(), 5);
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("enregistrements-2.csv"))));
    EXPECT_EQ(fileBytes(folder.filePath(QStringLiteral("prod/prod.csv"))).count('\n'), 1 + 3);
}

// Meter 2 gives noise (a historic meter read as a standard one) for nine
// ticks of the test, shorter than its first turn of the alternation, then a
// standard producer's frames: the nine rows waited for meter 2, and every row
// goes under meter 2's columns, its fields empty while it gave no frame; its
// production goes on.
TEST_F(ProgramTest, NoiseOnMeterTwoThenFramesKeepsEveryRowUnderItsColumns) {
    writeSettings("PERIODE_ENR=7\r\nFICHIER_PROD_CSV=1\r\nCPT_PROD=2\r\nTYPE_NOM_FICHIER=0\r\n");
    const int place = addInterface(wired_description, "historic-hc", "historic-base");
    clock.set(QDateTime(QDate(2012, 5, 31), QTime(12, 0, 0)));
    startProgram();
    readWithTicksOfTheTest();
    ASSERT_TRUE(waitFor([this] { return readings.option_lue_of(1) && readings.cpt_actif == 2; }));
    const auto tick = [this] {
        QCoreApplication::processEvents(); // what the interface sent meanwhile
        clock.set(clock.now().addSecs(10));
        form().Sauv_Timer();
    };
    for (int second = 0; second < 90; second += 10)
        tick();
    EXPECT_FALSE(readings.option_lue_of(2));

    std::string error;
    ASSERT_TRUE(sim.setSource(place, 2, "standard-prod", error)) << error;
    ASSERT_TRUE(waitFor([this] { return readings.option_lue_of(2); }));
    tick();
    tick();

    const QString first = folder.filePath(QStringLiteral("enregistrements.csv"));
    const QList<QByteArray> rows = rowsFitting(first);
    EXPECT_TRUE(
        fileBytes(first).contains("\r\ndate,hh:mm:ss,HP,HC,I,Pap VA,PROD,I2,Pap VA cpt2\r\n"));
    ASSERT_EQ(rows.size(), 9 + 2);
    EXPECT_TRUE(rows[8].endsWith(",,,\r")) << rows[8].toStdString();
    EXPECT_FALSE(rows[9].endsWith(",,,\r")) << rows[9].toStdString();
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("enregistrements-2.csv"))));
    const QList<QByteArray> production =
        fileBytes(folder.filePath(QStringLiteral("prod/prod.csv"))).split('\n');
    ASSERT_EQ(production.size(), 1 + 2 + 1);
    EXPECT_EQ(production[0], "horloge ; PROD\r");
    EXPECT_TRUE(production[1].startsWith("31/05/2012 12:01:40;0")) << production[1].toStdString();
}

TEST_F(ProgramTest, TheFullHourRecordModeFirstWaitsForTheNextHour) {
    writeSettings("PERIODE_ENR=6\r\n");
    addInterface(wired_description, "historic-base", "standard-base");
    clock.set(QDateTime(QDate(2012, 5, 31), QTime(10, 59, 59)));
    startProgram();
    clickLecture();
    EXPECT_EQ(form().Timer_sauv->interval(), 1000);
    EXPECT_TRUE(form().Timer_sauv->isActive());
}

// One meter and a record every 10 s chosen in the settings dialog: the window
// is laid out for one meter when the dialog closes, and the next reading
// records at that period and stays on meter 1.
TEST_F(ProgramTest, TheSettingsDialogsMeterCountAndRecordPeriodTakeEffect) {
    const ScopedEnv configHome{"XDG_CONFIG_HOME", configFolder.path().toUtf8()};
    addInterface(wired_description, "historic-base", "standard-base");
    startProgram();
    ASSERT_TRUE(form().GroupBox_cpt2->isVisible());
    const int twoMeterWidth = form().width();
    TForm_cfg* dialog = form().fenetres().Form_cfg;
    QTimer::singleShot(0, dialog, [dialog] {
        ASSERT_TRUE(dialog->isVisible());
        dialog->ComboBox_mode_interface->setCurrentIndex(0);
        dialog->ComboBox_delais->setCurrentIndex(7);
        dialog->Button2->click();
    });
    form().Comfiguration1->trigger();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(form().GroupBox_cpt2->isVisible());
    EXPECT_LT(form().width(), twoMeterWidth);
    const QByteArray file = fileBytes(folder.filePath(QStringLiteral("teleinfo_cfg.ini")));
    EXPECT_TRUE(file.contains("PERIODE_ENR=7\r\n"));
    EXPECT_TRUE(file.contains("MODE_INTERFACE=0\r\n"));
    EXPECT_TRUE(boxes.isEmpty()) << boxTexts().join(u'\n').toStdString();

    ASSERT_TRUE(readUntilASwitchIsDue());
    EXPECT_EQ(form().Timer_sauv->interval(), 10000);
    EXPECT_TRUE(form().Timer_sauv->isActive());
    EXPECT_EQ(readings.cpt_actif, 1);
    EXPECT_EQ(readings.trames_cpt2, 0);
}

} // namespace
