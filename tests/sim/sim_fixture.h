/*
 * A test base class that puts a Simulator in place of the D2XX driver for each test. SetUp turns
 * off error boxes and routes D2XX calls to the fixture's simulator, and TearDown clears the back
 * end again. The speed argument goes to the simulator's constructor. interface_spec describes a
 * wired interface with its two meter sources, and add installs a spec, failing the test when the
 * simulator refuses it.
 */
#pragma once

// An in-process simulator installed as the D2XX back end for one test.

#include "platform/device/d2xx_backend.h"
#include "sim/chip_records.h"
#include "sim/simulator.h"

#include <gtest/gtest.h>

#include <string>

class SimulatorTest : public ::testing::Test {
protected:
    explicit SimulatorTest(double speed = 1) : sim(speed) {}

    void SetUp() override {
        d2xx_set_error_boxes(false);
        d2xx_use_backend(&sim);
    }
    void TearDown() override { d2xx_use_backend(nullptr); }

    // A two-meter wired interface whose meters send nothing unless asked.
    static DeviceSpec interface_spec(const std::string& description = wired_description,
                                     const std::string& meter1 = "none",
                                     const std::string& meter2 = "none") {
        DeviceSpec spec;
        spec.record = interface_record(InterfaceKind::Wired, true, "VX000001");
        spec.record.description = description;
        spec.meter1 = meter1;
        spec.meter2 = meter2;
        return spec;
    }

    int add(const DeviceSpec& spec) {
        std::string error;
        const int place = sim.addDevice(spec, &error);
        // The place is returned even when negative. A refusal marks the test failed with the
        // simulator's reason but does not stop it.
        EXPECT_GE(place, 0) << error;
        return place;
    }

    Simulator sim;
};
