#pragma once

#include "platform/http/http_client.h"
#include "state/readings.h"
#include "state/settings_state.h"
#include "tests/support/local_http_server.h"

#include <QByteArray>

#include <gtest/gtest.h>

// A local server in place of both web services, for the time of one test.
class UploadTest : public ::testing::Test {
protected:
    UploadTest() {
        for (const char* variable : kVariables)
            qputenv(variable, server.address());
    }
    ~UploadTest() override {
        for (const char* variable : kVariables)
            qunsetenv(variable);
    }

    static constexpr const char* kVariables[] = {"DORVANEL_COSM_API", "DORVANEL_BDPV_HOST"};

    LocalHttpServer server;
    HttpClient client{{3000, 2000}};
    Settings settings;
    Readings readings;
};
