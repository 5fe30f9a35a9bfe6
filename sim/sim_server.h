#pragma once

// Serves a simulator on a Unix socket (platform/d2xx_sim_protocol.h), for
// programs that run the D2XX layer with D2XX_SIM set and for control
// requests. Runs its own thread from construction to destruction.

#include "sim/simulator.h"

#include <string>
#include <thread>

class SimServer {
public:
    SimServer(Simulator& simulator, std::string socketPath);
    ~SimServer();
    SimServer(const SimServer&) = delete;
    SimServer& operator=(const SimServer&) = delete;

    // False when the socket could not be made; error() says why.
    bool listening() const { return listener_ >= 0; }
    const std::string& error() const { return error_; }
    const std::string& socketPath() const { return socketPath_; }

private:
    void run();

    Simulator& simulator_;
    std::string socketPath_;
    std::string error_;
    int listener_ = -1;
    int wakeRead_ = -1;
    int wakeWrite_ = -1;
    std::thread thread_;
};

// Answers one request line as the server does, with the reply's line ends;
// `opened` holds the handles opened by the asking connection.
std::string answer_request(Simulator& simulator, const std::string& line,
                           std::vector<uintptr_t>& opened);
