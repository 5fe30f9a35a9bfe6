// The meter lines switched by hand, and the line found on at start-up
// driven again with the tool's own byte.

#include "tests/mode_tool/tool_fixture.h"

namespace {

class LinesTest : public ToolTest {
protected:
    uint8_t pinByte() { return sim.state(0)->bitMask; }
    // Collects each FT_SetBitMode log entry with its first argument dropped. Everything after the
    // first ", " is kept, so an entry leaves text such as "0x11, 0x20".
    std::vector<std::string> bitModes() {
        std::vector<std::string> bytes;
        for (const LogEntry& entry : sim.log())
            if (entry.function == "FT_SetBitMode")
                bytes.push_back(entry.arguments.substr(entry.arguments.find(", ") + 2));
        return bytes;
    }
    using Bytes = std::vector<std::string>;
};

TEST_F(LinesTest, LineFoundOnAtStartUpIsDrivenAgain) {
    struct Case {
        uint8_t left; // 0: bit-bang never set
        bool cpt1, cpt2;
        Bytes driven;
    };
    // left is the pin byte set before start-up. 0x71 checks Radio_cpt1 and drives 0x11, and 0x72
    // checks Radio_cpt2 and drives 0x22. 0x73, 0x70 and a bit-bang mode that was never set check
    // neither radio and drive nothing.
    for (const Case& c :
         {Case{0x71, true, false, {"0x11, 0x20"}}, Case{0x72, false, true, {"0x22, 0x20"}},
          Case{0x73, false, false, {}}, Case{0x70, false, false, {}}, Case{0, false, false, {}}}) {
        SCOPED_TRACE(int(c.left));
        const int place = add(interface(InterfaceKind::Wired, true));
        if (c.left)
            setPins(wired_description, c.left);
        sim.clearLog();
        startTool();
        EXPECT_EQ(form().Radio_cpt1->isChecked(), c.cpt1);
        EXPECT_EQ(form().Radio_cpt2->isChecked(), c.cpt2);
        EXPECT_EQ(bitModes(), c.driven);
        // A driven line leaves its own byte on the pins; otherwise the byte set before start-up
        // stays untouched.
        EXPECT_EQ(sim.state(place)->bitMask, c.driven.empty() ? c.left : (c.cpt1 ? 0x11 : 0x22));
        EXPECT_FALSE(sim.state(place)->open);
        // The form is reset and the device unplugged so the next case starts with no device
        // attached.
        fenetres.Form1.reset();
        sim.unplug(place);
    }
}

TEST_F(LinesTest, MeterLinesSwitchedByHand) {
    add(interface(InterfaceKind::Wired, true));
    setPins(wired_description, 0x71);
    startTool();
    ASSERT_TRUE(form().Radio_cpt1->isChecked());
    sim.clearLog();

    form().Radio_cpt2->click();
    EXPECT_EQ(pinByte(), 0x22);
    EXPECT_TRUE(sim.state(0)->line[1]);
    EXPECT_FALSE(sim.state(0)->line[0]);
    EXPECT_FALSE(form().Radio_cpt1->isChecked());
    EXPECT_TRUE(form().Radio_cpt2->isChecked());

    form().Radio_cpt2->click(); // already marked: nothing driven
    EXPECT_EQ(bitModes(), Bytes{"0x22, 0x20"});

    // Closing both lines drives 0x00 and unchecks both radios.
    form().fermlecture2cpt->click();
    EXPECT_EQ(pinByte(), 0x00);
    EXPECT_FALSE(sim.state(0)->line[1]);
    EXPECT_FALSE(form().Radio_cpt1->isChecked());
    EXPECT_FALSE(form().Radio_cpt2->isChecked());

    form().Radio_cpt1->click();
    EXPECT_EQ(pinByte(), 0x11);
    EXPECT_TRUE(sim.state(0)->line[0]);
    // Only three bytes are logged since the log was cleared, because the repeated Radio_cpt2 click
    // added none.
    EXPECT_EQ(bitModes(), (Bytes{"0x22, 0x20", "0x00, 0x20", "0x11, 0x20"}));
    EXPECT_FALSE(sim.state(0)->open);
    EXPECT_TRUE(boxes.empty());
}

TEST_F(LinesTest, LineThatCannotBeSetKeepsTheMarkSilently) {
    add(interface(InterfaceKind::Wired, true));
    startTool();
    // Holding the device open elsewhere makes the tool's open fail, so the click checks the radio
    // without driving it and without showing a box.
    const FT_HANDLE held = holdOpen(wired_description);
    form().Radio_cpt2->click();
    EXPECT_TRUE(form().Radio_cpt2->isChecked());
    EXPECT_FALSE(sim.state(0)->bitBang);
    EXPECT_TRUE(boxes.empty());
    FT_Close(held);
}

} // namespace
