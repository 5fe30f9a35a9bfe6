#pragma once

// The tool's windows over an in-process simulator, its boxes recorded.

#include "mode_tool/tool_windows.h"
#include "platform/ui/message_box.h"
#include "tests/sim/sim_fixture.h"
#include "tests/support/wait_for.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <string>
#include <vector>

class ToolTest : public SimulatorTest {
protected:
    void SetUp() override {
        SimulatorTest::SetUp();
        previousHandler =
            message_box::setHandler([this](const message_box::Box& box) { boxes.push_back(box); });
    }

    void TearDown() override {
        fenetres.Form1.reset();
        message_box::setHandler(previousHandler);
        SimulatorTest::TearDown();
        interface_ouverte = 0;
    }

    // A two-meter interface of that kind and mode, its meters silent.
    DeviceSpec interface(InterfaceKind kind, bool twoMeters,
                         const std::string& serialNumber = "VX000001") {
        DeviceSpec spec = interface_spec();
        spec.record = interface_record(kind, twoMeters, serialNumber);
        return spec;
    }

    // Creates the windows as the program does, shows the main window and
    // waits for the start-up, which the focus entering the window starts.
    void startTool() {
        fenetres = quilbrane::creer_fenetres();
        form().show();
        form().activateWindow();
        ASSERT_TRUE(waitFor([this] { return form().demarrage_fait(); }));
    }

    quilbrane::TForm1& form() { return *fenetres.Form1; }

    // The calls made to the simulator since the last clearLog, as
    // "function(arguments) = status".
    std::vector<std::string> calls(const std::string& function = {}) const {
        std::vector<std::string> texts;
        for (const LogEntry& entry : sim.log())
            if (function.empty() || entry.function == function)
                texts.push_back(entry.text());
        return texts;
    }

    // Holds the device open, as another program would, until released.
    FT_HANDLE holdOpen(const char* description) {
        FT_HANDLE handle = nullptr;
        EXPECT_EQ(FT_OpenEx(const_cast<char*>(description), FT_OPEN_BY_DESCRIPTION, &handle),
                  FT_OK);
        return handle;
    }

    // Sets the pins as Dorvanel leaves them.
    void setPins(const char* description, uint8_t mask) {
        FT_HANDLE handle = holdOpen(description);
        EXPECT_EQ(FT_SetBitMode(handle, mask, FT_BITMODE_CBUS_BITBANG), FT_OK);
        FT_Close(handle);
    }

    quilbrane::FenetresOutil fenetres;
    std::vector<message_box::Box> boxes;
    message_box::Handler previousHandler;
};
