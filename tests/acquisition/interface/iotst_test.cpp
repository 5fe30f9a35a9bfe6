/*
 * Checks the interface functions against a simulated D2XX driver: listing device descriptions,
 * opening by description, writing and reading the CBUS byte, and reading which meter line is
 * active. SimulatorTest provides `sim` and `add()`, which plug simulated devices in order.
 * FailingBackend wraps the same simulator and fails the steps or indexes it is given once
 * `d2xx_use_backend` installs it. The global `interface_ouverte` tells whether the code under test
 * holds a device open, and most tests expect it back at 0 after each operation.
 */
#include "acquisition/interface/iotst.h"

#include "tests/sim/failing_backend.h"
#include "tests/sim/sim_fixture.h"

namespace {

// The description that the wired interface is looked up by in most tests.
const QString usb = QString::fromLatin1(wired_description);

// Every entry reads "avant", so a test can tell which entries a listing overwrote and which it
// left alone.
TableDescriptions prefilled() {
    TableDescriptions table;
    table.fill(QStringLiteral("avant"));
    return table;
}

// The simulator log's function names in call order, to compare with an expected driver call
// sequence.
std::vector<std::string> call_names(const Simulator& sim) {
    std::vector<std::string> names;
    for (const LogEntry& entry : sim.log())
        names.push_back(entry.function);
    return names;
}

class IotstTest : public SimulatorTest {
protected:
    // The global open flag is cleared after the simulator's own teardown, so a test that leaves a
    // device open cannot leak that state into the next test.
    void TearDown() override {
        SimulatorTest::TearDown();
        interface_ouverte = 0;
    }
    bool deviceOpen(int place) { return sim.state(place)->open; }
};

// With nothing plugged, every operation fails and leaves its output untouched: the table stays
// prefilled and the read byte keeps 0x5A.
TEST_F(IotstTest, NoDeviceAnswersFalseEverywhere) {
    TableDescriptions table = prefilled();
    liste_descriptions(table);
    EXPECT_EQ(table, prefilled());
    EXPECT_FALSE(ouvre_interface(usb));
    EXPECT_FALSE(ouvre_interface_latence(usb));
    EXPECT_FALSE(ecrit_cbus(7, 1, usb));
    uint8_t octet = 0x5A;
    EXPECT_FALSE(lit_cbus(octet, usb));
    EXPECT_EQ(octet, 0x5A);
    // 3 is the answer whenever no device can be read, as the later tests on unmatched or unplugged
    // devices also expect.
    EXPECT_EQ(lecture_cpt_actif(usb), 3);
    EXPECT_EQ(interface_ouverte, 0);
}

// Two devices fill entries 0 and 1 in plug order, and entry 2 onward keeps its old text.
TEST_F(IotstTest, ListsDescriptionsInDriverOrderAndKeepsLaterEntries) {
    add(interface_spec("Autre appareil"));
    add(interface_spec(wired_description));
    TableDescriptions table = prefilled();
    liste_descriptions(table);
    EXPECT_EQ(table[0], QStringLiteral("Autre appareil"));
    EXPECT_EQ(table[1], usb);
    EXPECT_EQ(table[2], QStringLiteral("avant"));
}

// Of 25 plugged devices, the loop checks the first nb_max_interfaces entries against the first
// devices' names in order.
TEST_F(IotstTest, TwentyFiveDevicesFillTwentyEntries) {
    for (int i = 0; i < 25; ++i)
        add(interface_spec("Appareil " + std::to_string(i)));
    TableDescriptions table;
    liste_descriptions(table);
    for (int i = 0; i < nb_max_interfaces; ++i)
        EXPECT_EQ(table[size_t(i)], QStringLiteral("Appareil %1").arg(i));
}

// Device 0's description cannot be read, so the wired one moves up into entry 0 with no empty
// slot. Lookup by description still finds it.
TEST_F(IotstTest, UnreadableDescriptionIsSkippedWithoutGap) {
    add(interface_spec("Premier"));
    add(interface_spec(wired_description));
    FailingBackend failing(sim);
    failing.unreadableIndexes = {0};
    d2xx_use_backend(&failing);
    TableDescriptions table = prefilled();
    liste_descriptions(table);
    EXPECT_EQ(table[0], usb);
    EXPECT_EQ(table[1], QStringLiteral("avant"));
    EXPECT_TRUE(ecrit_cbus(7, 1, usb));
}

// When counting devices fails, the listing writes nothing, and opening by description fails too.
TEST_F(IotstTest, FailedCountLeavesTableUntouched) {
    add(interface_spec());
    FailingBackend failing(sim);
    failing.failing = {"count"};
    d2xx_use_backend(&failing);
    TableDescriptions table = prefilled();
    liste_descriptions(table);
    EXPECT_EQ(table, prefilled());
    EXPECT_FALSE(ecrit_cbus(7, 1, usb));
}

// Direction 7 and value 1 give mask 0x71, the direction in the high nibble and the value in the
// low one. The second device with the same description is never touched.
TEST_F(IotstTest, FirstOfTwoDevicesWithOneDescriptionIsUsed) {
    add(interface_spec());
    add(interface_spec());
    ASSERT_TRUE(ecrit_cbus(7, 1, usb));
    EXPECT_EQ(sim.state(0)->bitMask, 0x71);
    EXPECT_FALSE(sim.state(1)->bitBang);
}

// Differences in case or in trailing spaces do not match. Only the exact text of device 1, with
// its single trailing space, reaches it: 7/2 gives mask 0x72.
TEST_F(IotstTest, DescriptionMustMatchExactly) {
    add(interface_spec("interface usb -> compteur"));
    add(interface_spec("Interface USB -> Compteur "));
    for (const QString& asked :
         {usb, QStringLiteral("Interface USB -> Compteur  "), QStringLiteral("Interface USB")}) {
        SCOPED_TRACE(asked.toStdString());
        EXPECT_FALSE(ouvre_interface(asked));
        EXPECT_FALSE(ecrit_cbus(7, 1, asked));
        EXPECT_EQ(lecture_cpt_actif(asked), 3);
    }
    EXPECT_TRUE(ecrit_cbus(7, 2, QStringLiteral("Interface USB -> Compteur ")));
    EXPECT_EQ(sim.state(1)->bitMask, 0x72);
}

// A write lists devices three times, opens, checks the queue, sets latency, sets the bit mode and
// closes. Entry 5 is FT_SetLatencyTimer, and its second argument must be 16.
TEST_F(IotstTest, OperationsFollowTheDriverCallOrderAndClose) {
    add(interface_spec("Autre"));
    add(interface_spec());
    ASSERT_TRUE(ecrit_cbus(7, 2, usb));
    const std::vector<std::string> write{
        "FT_ListDevices",    "FT_ListDevices",     "FT_ListDevices", "FT_OpenEx",
        "FT_GetQueueStatus", "FT_SetLatencyTimer", "FT_SetBitMode",  "FT_Close"};
    EXPECT_EQ(call_names(sim), write);
    EXPECT_EQ(sim.log()[5].arguments.substr(sim.log()[5].arguments.find(',')), ", 16");
    EXPECT_FALSE(deviceOpen(1));

    // A read repeats the same path with FT_GetBitMode at position 6 and returns 0x02, the value
    // just written.
    sim.clearLog();
    uint8_t octet = 0;
    ASSERT_TRUE(lit_cbus(octet, usb));
    EXPECT_EQ(octet, 0x02);
    EXPECT_EQ(call_names(sim).at(6), "FT_GetBitMode");
    EXPECT_EQ(call_names(sim).back(), "FT_Close");
    EXPECT_FALSE(deviceOpen(1));
    EXPECT_EQ(interface_ouverte, 0);
}

// Whatever step fails, the device ends closed. A queue failure is tolerated by both operations,
// and each operation ignores the other's bit-mode step. A successful read returns 0x01, the value
// of the last successful write.
TEST_F(IotstTest, DeviceIsClosedWhicheverLaterStepFails) {
    add(interface_spec());
    FailingBackend failing(sim);
    d2xx_use_backend(&failing);
    for (const char* step : {"queue", "latency", "setbitmode", "getbitmode"}) {
        SCOPED_TRACE(step);
        failing.failing = {step};
        const bool queueOnly = std::string(step) == "queue";
        EXPECT_EQ(ecrit_cbus(7, 1, usb), queueOnly || std::string(step) == "getbitmode");
        EXPECT_FALSE(deviceOpen(0));
        uint8_t octet = 0x5A;
        const bool read = lit_cbus(octet, usb);
        EXPECT_EQ(read, queueOnly || std::string(step) == "setbitmode");
        EXPECT_EQ(octet, read ? 0x01 : 0x5A);
        EXPECT_FALSE(deviceOpen(0));
        EXPECT_EQ(interface_ouverte, 0);
    }
}

// A latency failure makes the open report false but leaves the device open and the flag at 1 until
// ferme_interface closes both.
TEST_F(IotstTest, OpenWithoutLatencyLeavesTheDeviceToTheCaller) {
    add(interface_spec());
    FailingBackend failing(sim);
    failing.failing = {"latency"};
    d2xx_use_backend(&failing);
    EXPECT_FALSE(ouvre_interface_latence(usb));
    EXPECT_EQ(interface_ouverte, 1);
    EXPECT_TRUE(deviceOpen(0));
    ferme_interface();
    EXPECT_EQ(interface_ouverte, 0);
    EXPECT_FALSE(deviceOpen(0));
}

// A 55-character description is passed to the driver cut to its first 49 characters. The 51 logged
// characters are those 49 plus two quotes, and the open fails because no device carries the cut
// name.
TEST_F(IotstTest, LongDescriptionIsOpenedCutTo49Characters) {
    const std::string longName(55, 'D');
    add(interface_spec(longName));
    EXPECT_FALSE(ouvre_interface(QString::fromStdString(longName)));
    EXPECT_EQ(sim.log().back().arguments.substr(0, 51), '"' + std::string(49, 'D') + '"');
}

// While unplugged, every operation fails and the byte keeps 0x5A. After replugging, the line reads
// 0 until a new write.
TEST_F(IotstTest, UnpluggedBetweenTwoOperations) {
    add(interface_spec());
    ASSERT_TRUE(ecrit_cbus(7, 1, usb));
    sim.unplug(0);
    uint8_t octet = 0x5A;
    EXPECT_FALSE(lit_cbus(octet, usb));
    EXPECT_EQ(octet, 0x5A);
    EXPECT_FALSE(ecrit_cbus(7, 2, usb));
    EXPECT_EQ(lecture_cpt_actif(usb), 3);
    sim.replug(0);
    EXPECT_EQ(lecture_cpt_actif(usb), 0); // the pins came back as inputs
    EXPECT_TRUE(ecrit_cbus(7, 2, usb));
    EXPECT_EQ(lecture_cpt_actif(usb), 2);
}

// Each case writes a direction and a value, then expects the meter line read back.
TEST_F(IotstTest, MeterLineReadBack) {
    add(interface_spec());
    struct Case {
        uint8_t direction, valeur;
        int cpt;
    };
    // Both programs' bytes: 0x71/0x72/0x70, 0x11/0x22/0x00, and both lines high.
    for (const Case c : {Case{7, 1, 1}, Case{7, 2, 2}, Case{7, 0, 0}, Case{1, 1, 1}, Case{2, 2, 2},
                         Case{0, 0, 0}, Case{7, 3, 0}, Case{0x17, 0xF1, 1}}) {
        SCOPED_TRACE(testing::Message() << int(c.direction) << "/" << int(c.valeur));
        ASSERT_TRUE(ecrit_cbus(c.direction, c.valeur, usb));
        EXPECT_EQ(lecture_cpt_actif(usb), c.cpt);
    }
}

// The two devices are told apart by their descriptions: the one-TIC device and a new-chip record
// that keeps the default FT232R description.
TEST_F(IotstTest, MeterLinesFollowTheConfiguredPinFunctions) {
    add(one_tic_spec("VX000002"));
    DeviceSpec newChip = interface_spec();
    newChip.record = new_chip_record("A1234567");
    add(newChip);
    const QString oneTic = QString::fromLatin1(one_tic_description);
    const QString blank = QStringLiteral("FT232R USB UART");
    EXPECT_EQ(lecture_cpt_actif(oneTic), 1); // CBUS0 is SLEEP#: high while plugged
    ASSERT_TRUE(ecrit_cbus(7, 2, oneTic));
    EXPECT_EQ(lecture_cpt_actif(oneTic), 0); // line 2 driven too: both on
    ASSERT_TRUE(ecrit_cbus(7, 1, blank));
    EXPECT_EQ(lecture_cpt_actif(blank), 0); // no pin in I/O mode
}

} // namespace
