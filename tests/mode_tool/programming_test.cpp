// Programming the configuration memory: the record written for each
// interface kind and mode, what a replug then gives, and the clicks that
// write nothing.

#include "acquisition/reading/interface_scan.h"
#include "controls/zq_led.h"
#include "platform/device/com_port.h"
#include "platform/device/d2xx_record_text.h"
#include "tests/mode_tool/tool_fixture.h"
#include "tests/sim/failing_backend.h"

#include <QTimer>

#include <sstream>

namespace {

// The record as "Name=value" lines, so that a mismatch names its fields.
std::vector<std::string> fields(const ChipRecord& record) {
    std::istringstream pairs(record_to_text(record));
    std::vector<std::string> lines;
    for (std::string pair; pairs >> pair;)
        lines.push_back(pair);
    return lines;
}

// A record as read from an interface in the given mode whose every other
// field holds a value that programming either overwrites or must keep.
ChipRecord read_record(InterfaceKind kind, bool twoMeters) {
    // The fields below get values unlike the programmed ones. The expected record then shows which
    // fields programming replaces and which pass through as read. InvertRXD is the opposite of the
    // value each kind is programmed with.
    ChipRecord r = interface_record(kind, twoMeters, "VX123456");
    r.manufacturer = "Autre";
    r.manufacturerId = "AU";
    FT_PROGRAM_DATA& d = r.data;
    d.VendorId = 0x1111;
    d.ProductId = 0x2222;
    d.MaxPower = 500;
    d.PnP = d.SelfPowered = d.RemoteWakeup = 1;
    d.Rev4 = d.IsoIn = d.IsoOut = d.PullDownEnable = d.SerNumEnable = d.USBVersionEnable = 1;
    d.USBVersion = 0x0110;
    d.Rev5 = d.IsoInA = d.IsoInB = d.IsoOutA = d.IsoOutB = 7;
    d.PullDownEnable5 = d.SerNumEnable5 = d.USBVersionEnable5 = 7;
    d.USBVersion5 = 0x0707;
    d.AIsHighCurrent = d.BIsHighCurrent = d.IFAIsFifo = d.IFAIsFifoTar = d.IFAIsFastSer = 7;
    d.AIsVCP = d.IFBIsFifo = d.IFBIsFifoTar = d.IFBIsFastSer = d.BIsVCP = 7;
    d.UseExtOsc = 1;
    d.HighDriveIOs = 0;
    d.EndpointSize = 64;
    d.PullDownEnableR = d.SerNumEnableR = 0;
    d.InvertTXD = d.InvertRTS = d.InvertCTS = d.InvertDTR = 1;
    d.InvertDSR = d.InvertDCD = d.InvertRI = 1;
    d.InvertRXD = kind == InterfaceKind::Wired ? 0 : 1;
    d.Cbus2 = d.Cbus3 = d.Cbus4 = FT_232R_CBUS_CLK12;
    d.RIsD2XX = 1;
    return r;
}

class ProgrammingTest : public ToolTest {
protected:
    // The tool counts as ended once its form is hidden.
    bool toolEnded() { return !form().isVisible(); }
};

TEST_F(ProgrammingTest, RecordWrittenForEachKindAndMode) {
    struct Case {
        InterfaceKind kind;
        bool twoMeters; // the mode programmed
        uint8_t cbus[5];
        uint8_t invertRxd;
        const char* description;
    };
    // Each row pairs an interface kind and mode with the five Cbus bytes and the InvertRXD value
    // the write must contain. The two kinds differ in Cbus2 to Cbus4 and in InvertRXD. The two
    // modes differ in Cbus0 (5 for one meter, 10 for two) and, for the Wired kind, also in Cbus4.
    for (const Case& c :
         {Case{InterfaceKind::Wired, false, {5, 10, 0, 0, 3}, 1, "Interface USB -> Compteur"},
          Case{InterfaceKind::Wired, true, {10, 10, 0, 0, 2}, 1, "Interface USB -> Compteur"},
          Case{InterfaceKind::Xbee, false, {5, 10, 10, 3, 2}, 0, "Interface XBEE -> Compteur"},
          Case{InterfaceKind::Xbee, true, {10, 10, 10, 3, 2}, 0, "Interface XBEE -> Compteur"}}) {
        SCOPED_TRACE(std::string(c.description) + (c.twoMeters ? ", two meters" : ", one meter"));
        DeviceSpec spec = interface_spec(c.description);
        // The interface starts in the other mode, so the click has a real change to write.
        spec.record = read_record(c.kind, !c.twoMeters);
        const int place = add(spec);
        startTool();
        (c.twoMeters ? form().Button_2cpt : form().Button_1cpt)->click();

        // The expected record is the read one with the programmed fields replaced. Any field not
        // assigned below, such as those set to 7, must come through exactly as read.
        ChipRecord expected = spec.record;
        expected.manufacturer = "Velmarquetonix";
        expected.manufacturerId = "1";
        expected.description = c.description;
        FT_PROGRAM_DATA& d = expected.data;
        d.VendorId = 0x0403;
        d.ProductId = 0x6001;
        d.MaxPower = 90;
        d.PnP = d.SelfPowered = d.RemoteWakeup = 0;
        d.Rev4 = d.IsoIn = d.IsoOut = d.PullDownEnable = d.SerNumEnable = d.USBVersionEnable = 0;
        d.USBVersion = 0;
        d.UseExtOsc = 0;
        d.HighDriveIOs = 1;
        d.EndpointSize = 0;
        d.PullDownEnableR = d.SerNumEnableR = 1;
        d.InvertTXD = d.InvertRTS = d.InvertCTS = d.InvertDTR = 0;
        d.InvertDSR = d.InvertDCD = d.InvertRI = 0;
        d.InvertRXD = c.invertRxd;
        d.Cbus0 = c.cbus[0];
        d.Cbus1 = c.cbus[1];
        d.Cbus2 = c.cbus[2];
        d.Cbus3 = c.cbus[3];
        d.Cbus4 = c.cbus[4];
        d.RIsD2XX = 0;
        EXPECT_EQ(fields(sim.state(place)->stored), fields(expected));

        // A successful write ends with one warning box, the tool closed and the device handle
        // released.
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].kind, message_box::Kind::Warning);
        EXPECT_EQ(boxes[0].caption, "Fin de modification");
        EXPECT_EQ(boxes[0].text, "Débrancher puis rebrancher l'interface");
        EXPECT_TRUE(toolEnded());
        EXPECT_FALSE(sim.state(place)->open);
        EXPECT_EQ(sim.state(place)->active.data.Cbus0, spec.record.data.Cbus0); // until replugged
        boxes.clear();
        fenetres.Form1.reset();
        sim.unplug(place);
    }
}

// Dorvanel's interface scan, on widgets of its own.
struct DorvanelScan {
    InterfaceState state;
    Settings settings;
    ComPort port;
    TzqLed line1, line2, received;
    QPushButton lecture, scan;
    QLabel kind, com;
    QTimer watch;
    ReadingWidgets widgets{&line1, &line2, &received, &lecture, &scan,  &kind,
                           &com,   {},     nullptr,   nullptr,  &watch, nullptr};
    InterfaceScanner scanner{state, settings, port, widgets, [] {}};
};

TEST_F(ProgrammingTest, OneMeterModeHoldsLine1OnAfterReplug) {
    add(interface(InterfaceKind::Wired, true));
    startTool();
    form().Button_1cpt->click();
    ASSERT_TRUE(toolEnded());
    fenetres.Form1.reset();
    sim.unplug(0);
    // Unplugging and replugging makes the simulated chip use the stored record as its active one.
    sim.replug(0);

    DorvanelScan dorvanel;
    dorvanel.scanner.scan_interface();
    EXPECT_EQ(dorvanel.state.nom_interface, wired_description);
    EXPECT_TRUE(dorvanel.line1.LedOn());
    EXPECT_FALSE(dorvanel.line2.LedOn());
    EXPECT_TRUE(sim.state(0)->line[0]);
    EXPECT_EQ(dorvanel.com.text(), "sur COM 1");

    // The tool, started again, offers only the way back to two meters.
    startTool();
    EXPECT_EQ(form().StaticText_mode->text(), "Mode 1 compteur");
    // Line 1 read on: marked and driven again, then disabled by the mode.
    EXPECT_TRUE(form().Radio_cpt1->isChecked());
    EXPECT_FALSE(form().Radio_cpt1->isEnabled());
    form().Button_2cpt->click();
    sim.unplug(0);
    sim.replug(0);
    EXPECT_FALSE(sim.state(0)->line[0]);
    DorvanelScan again;
    again.scanner.scan_interface();
    EXPECT_FALSE(again.line1.LedOn());
}

TEST_F(ProgrammingTest, DeviceThatCannotBeOpenedAtTheClick) {
    add(interface(InterfaceKind::Wired, true));
    startTool();
    const FT_HANDLE held = holdOpen(wired_description);
    sim.clearLog();
    form().Button_1cpt->click();
    // With the device held elsewhere the click cannot open it. Nothing is programmed, no box
    // appears and the tool stays open.
    EXPECT_TRUE(calls("FT_EE_Program").empty());
    EXPECT_TRUE(boxes.empty());
    EXPECT_FALSE(toolEnded());
    FT_Close(held);
}

TEST_F(ProgrammingTest, FailedWriteIsReportedAndTheToolGoesOn) {
    // Texts beyond the chip's memory: the write fails.
    const int place = add(interface(InterfaceKind::Xbee, true, "VX0000000012"));
    startTool();
    const ChipRecord before = sim.state(place)->stored;
    form().Button_1cpt->click();
    // The program call is made once and fails. The stored record keeps every field, and the tool
    // stays open with an error box in place of the end-of-modification warning.
    ASSERT_EQ(calls("FT_EE_Program").size(), 1u);
    EXPECT_FALSE(sim.state(place)->open);
    EXPECT_EQ(fields(sim.state(place)->stored), fields(before));
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "ERREUR écriture configuration interface !");
    EXPECT_NE(boxes[0].caption, "Fin de modification");
    EXPECT_FALSE(toolEnded());
}

TEST_F(ProgrammingTest, RecordNotReadIsNeverWritten) {
    struct Case {
        const char* name;
        bool heldAtStartUp; // the read did not take place
        bool readFails;     // it failed
    };
    // Two ways of having no record: the device was held open during start-up, or the "eeread" call
    // failed through FailingBackend. In both cases the two buttons stay enabled, and each click
    // shows the read error box without calling the driver.
    for (const Case& c : {Case{"not read", true, false}, Case{"read failed", false, true}}) {
        SCOPED_TRACE(c.name);
        const int place = add(interface(InterfaceKind::Wired, true));
        FailingBackend failing(sim);
        if (c.readFails)
            failing.failing = {"eeread"};
        d2xx_use_backend(&failing);
        const FT_HANDLE held = c.heldAtStartUp ? holdOpen(wired_description) : nullptr;
        startTool();
        // The device is released before the clicks, so the refusal comes from the missing record
        // and not from a device that cannot be opened.
        if (held)
            FT_Close(held);
        sim.clearLog();
        for (QPushButton* button : {form().Button_1cpt, form().Button_2cpt}) {
            ASSERT_TRUE(button->isEnabled());
            button->click();
        }
        EXPECT_TRUE(calls().empty());
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, "ERREUR lecture configuration interface ! Mode non modifié");
        EXPECT_FALSE(toolEnded());
        boxes.clear();
        fenetres.Form1.reset();
        // The simulator is put back as the backend before failing, which wraps it, is destroyed at
        // the end of the iteration. Later driver calls then never reach the destroyed wrapper.
        d2xx_use_backend(&sim);
        sim.unplug(place);
    }
}

} // namespace
