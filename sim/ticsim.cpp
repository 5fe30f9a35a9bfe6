// ticsim: the meter interface simulator as a program of its own, reached by
// the programs through D2XX_SIM=<socket>, and by `ticsim --control`.

#include "platform/device/d2xx_sim_client.h"
#include "sim/chip_records.h"
#include "sim/sim_server.h"
#include "sim/simulator.h"

#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Printed by main for --help in three pieces: this text, the default socket path for the current
// environment, then usage_end, so the example's D2XX_SIM= line shows the real path.
constexpr const char* usage = R"(Usage: ticsim [OPTION]...
       ticsim --control [--socket PATH] REQUEST...

Stands in for the USB meter interface (an FT232R chip) and its meters. Each
simulated device has a pseudo-terminal as its COM port; its CBUS pins choose
which meter's tele-information reaches that port. Programs use the simulator
when the environment variable D2XX_SIM holds its socket path.

Options:
  --socket PATH     socket of the simulator (default $XDG_RUNTIME_DIR/ticsim.sock,
                    else /tmp/ticsim-<uid>.sock)
  --speed N         the meters send N times faster than their baud rate (default 1)
  --reset-absence MS
                    a device's COM port is away for MS milliseconds after
                    FT_ResetPort, while the chip is enumerated again (default 1000)
  --device KIND[,desc=TEXT][,serial=TEXT][,com=N]
                    adds a device (default: one "usb" device). KIND is
                      usb        "Interface USB -> Compteur", two-meter mode
                      usb-1cpt   the same interface in one-meter mode
                      xbee       "Interface XBEE -> Compteur", two-meter mode
                      xbee-1cpt  the XBee interface in one-meter mode
                      usb1tic    "Interface USB 1 TIC", one meter (its line always on)
                      ft232r     a new FT232R chip, "FT232R USB UART"
                    desc= replaces the USB description, com= sets the COM number
  --meter1 SOURCE   meter on line 1 (CBUS0) of the last device (default historic-base)
  --meter2 SOURCE   meter on line 2 (CBUS1) of the last device (default historic-hc;
                    both defaults are read by Dorvanel's default TIC modes, historic)
  --control         sends one request to a running simulator, prints the reply
  --help            shows this text

SOURCE is one of
  historic[-base|-hc|-ejp|-tempo][-tri][-inactive]    1200 baud 7E1
  standard[-base|-hc|-ejp|-tempo|-prod][-tri][-inactive]  9600 baud 7E1
  jaune                                               yellow tariff, 1200 baud
  file:PATH[@BAUD]   the exact bytes of a file, in a loop (by default 9600 baud
                     when its first frame is a standard one, else 1200)
  none               a meter that sends nothing
(-tri: three-phase; -inactive: tele-information output not activated)

Control requests (DEVICE is the device's place in the list above, from 0):
  UNPLUG DEVICE, REPLUG DEVICE      pull the device out, plug it in again
  SILENCE DEVICE METER, RESUME DEVICE METER
  SOURCE DEVICE METER SOURCE        change what a meter sends
  STATE DEVICE, DEVICES             pins, lines, COM port and records
  LOG, CLEARLOG                     the D2XX calls made so far

Example, a two-meter interface with the default meters, both historic:
  ticsim &
  D2XX_SIM=)";
// The example goes on after the default socket's path.
constexpr const char* usage_end = R"( Dorvanel
  ticsim --control UNPLUG 0
)";

// A non-empty XDG_RUNTIME_DIR wins; otherwise the user id in the /tmp name keeps two users'
// simulators from sharing one socket.
std::string default_socket_path() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime) + "/ticsim.sock";
    return "/tmp/ticsim-" + std::to_string(getuid()) + ".sock";
}

// Serials count from 1: place 0 gives VX000001, place 11 gives VX000012.
std::string serial_for(size_t place) {
    char text[16];
    std::snprintf(text, sizeof text, "VX%06zu", place + 1);
    return text;
}

// The text is KIND then comma-separated name=value options applied left to right, so a repeated
// option keeps its last value; an unknown kind, an unknown option or a bad com yields nullopt.
std::optional<DeviceSpec> parse_device(const std::string& text, size_t place) {
    std::istringstream parts(text);
    std::string kind;
    std::getline(parts, kind, ',');
    const std::string serial = serial_for(place);
    DeviceSpec spec;
    // For usb and xbee the second argument is true only for the two-meter kind; usb1tic takes its
    // whole DeviceSpec from one_tic_spec, while the others keep DeviceSpec's meter defaults.
    if (kind == "usb" || kind == "usb-1cpt")
        spec.record = interface_record(InterfaceKind::Wired, kind == "usb", serial);
    else if (kind == "xbee" || kind == "xbee-1cpt")
        spec.record = interface_record(InterfaceKind::Xbee, kind == "xbee", serial);
    else if (kind == "usb1tic")
        spec = one_tic_spec(serial);
    else if (kind == "ft232r")
        spec.record = new_chip_record(serial);
    else
        return std::nullopt;
    for (std::string option; std::getline(parts, option, ',');) {
        const size_t equal = option.find('=');
        const std::string name = option.substr(0, equal);
        // An option with no '=' gets an empty value: desc or serial become empty, and com fails
        // the number check below.
        const std::string value = equal == std::string::npos ? "" : option.substr(equal + 1);
        if (name == "desc") {
            spec.record.description = value;
        } else if (name == "serial") {
            spec.record.serialNumber = value;
        } else if (name == "com") {
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), spec.comNumber);
            // The whole value must be a number of at least 1: com=3x stops at x and com=0 is
            // refused, though a zero comNumber in DeviceSpec asks for the next free number.
            if (error != std::errc() || end != value.data() + value.size() || spec.comNumber < 1)
                return std::nullopt;
        } else {
            return std::nullopt;
        }
    }
    return spec;
}

// Status 2 marks a command-line or setup error, apart from the 1 that control returns when the
// simulator is absent or refuses.
int fail(const std::string& message) {
    std::cerr << "ticsim: " << message << "\nTry 'ticsim --help'.\n";
    return 2;
}

// Sends the request as one line, prints the first reply line then any further lines the client
// gathered, and exits 0 only when the reply begins with OK.
int control(const std::string& socketPath, const std::string& request) {
    D2xxSimClient client(socketPath);
    std::vector<std::string> more;
    const std::optional<std::string> reply = client.request(request, &more);
    if (!reply) {
        std::cerr << "ticsim: no simulator answers on " << socketPath << '\n';
        return 1;
    }
    std::cout << *reply << '\n';
    for (const std::string& line : more)
        std::cout << line << '\n';
    return reply->rfind("OK", 0) == 0 ? 0 : 1;
}

// A socket file left by a simulator that is gone is removed; one that
// answers belongs to a running simulator.
bool socket_in_use(const std::string& path) {
    if (access(path.c_str(), F_OK) != 0)
        return false;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sockaddr_un was zeroed and at most its size minus one bytes are copied, so the path stays
    // NUL-terminated; a longer path is cut short.
    path.copy(address.sun_path, sizeof address.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const bool answers =
        fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    if (fd >= 0)
        ::close(fd);
    if (!answers)
        ::unlink(path.c_str());
    return answers;
}

} // namespace

int main(int argc, char** argv) {
    std::string socketPath = default_socket_path();
    double speed = 1;
    long long resetAbsenceMs = Simulator::default_reset_absence.count();
    bool controlMode = false;
    std::vector<DeviceSpec> devices;
    std::vector<std::string> request;

    // Options are read in order: --meter1 and --meter2 apply to the device most recently added, so
    // they must follow their --device.
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        // Checked before the control branch, so --help shows the text even among the words of a
        // control request.
        if (option == "--help" || option == "-h") {
            std::cout << usage << default_socket_path() << usage_end;
            return 0;
        }
        // After --control every word except --socket joins the request, so words that look like
        // options, or a second --control, are sent as they are.
        if (controlMode && option != "--socket") {
            request.push_back(option);
        } else if (option == "--control") {
            controlMode = true;
        } else if (option == "--socket" && hasValue) {
            socketPath = argv[++i];
        } else if (option == "--speed" && hasValue) {
            const std::string value = argv[++i];
            // The whole value must parse as a positive number, for example 2.5; zero, negatives
            // and trailing text are refused.
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), speed);
            if (error != std::errc() || end != value.data() + value.size() || speed <= 0)
                return fail("bad speed: " + value);
        } else if (option == "--device" && hasValue) {
            // The count of devices so far is the new device's place, so the third --device gets
            // serial VX000003 unless serial= is given.
            const std::optional<DeviceSpec> spec = parse_device(argv[++i], devices.size());
            if (!spec)
                return fail(std::string("bad device: ") + argv[i]);
            devices.push_back(*spec);
        } else if (option == "--reset-absence" && hasValue) {
            const std::string value = argv[++i];
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), resetAbsenceMs);
            if (error != std::errc() || end != value.data() + value.size() || resetAbsenceMs < 0)
                return fail("bad reset absence: " + value);
        } else if ((option == "--meter1" || option == "--meter2") && hasValue) {
            // A meter option before any --device creates the default usb device to apply to; the
            // list is then no longer empty, so no second default is added below.
            if (devices.empty())
                devices.push_back(*parse_device("usb", 0));
            // Only a device with fewer than two meter inputs, such as usb1tic, refuses a meter 2
            // source.
            if (option == "--meter2" && devices.back().meterInputs < 2)
                return fail("the one-meter interface has no meter 2");
            (option == "--meter1" ? devices.back().meter1 : devices.back().meter2) = argv[++i];
        } else {
            return fail("unknown option or missing value: " + option);
        }
    }

    if (controlMode) {
        // Words are joined with single spaces into one request line, and no simulator is started
        // in this mode.
        if (request.empty())
            return fail("--control needs a request");
        std::string line;
        for (const std::string& word : request)
            line += (line.empty() ? "" : " ") + word;
        return control(socketPath, line);
    }

    // Without any --device or meter option, one two-meter usb device is simulated.
    if (devices.empty())
        devices.push_back(*parse_device("usb", 0));
    // Checked before the simulator exists: a live simulator on the path stops this one, while a
    // stale socket file is removed so SimServer can use the path.
    if (socket_in_use(socketPath))
        return fail("a simulator already runs on " + socketPath);

    // Signals are waited for below; threads started from here inherit the mask.
    sigset_t stopSignals;
    // Without this block, SIGINT's default action would end the process at once, skipping the
    // destructors of server and simulator; blocked, the signals wait for sigwait at the end of
    // main.
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGINT);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGHUP);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    Simulator simulator(speed);
    simulator.setResetAbsence(std::chrono::milliseconds(resetAbsenceMs));
    for (const DeviceSpec& spec : devices) {
        std::string error;
        // A failing device stops the program with the simulator's own error text and status 2.
        if (simulator.addDevice(spec, &error) < 0)
            return fail(error);
    }
    SimServer server(simulator, socketPath);
    if (!server.listening())
        return fail(server.error());

    std::cout << "ticsim: listening on " << socketPath << '\n';
    for (int place = 0; place < simulator.placeCount(); ++place) {
        const DeviceState state = *simulator.state(place);
        std::cout << "device " << place << ": \"" << state.active.description << "\" serial "
                  << state.active.serialNumber << ", COM" << state.comNumber << " on "
                  << state.portPath << ", meter 1 " << state.source[0];
        if (state.meterInputs == 2)
            std::cout << ", meter 2 " << state.source[1];
        std::cout << '\n';
    }
    // std::endl flushes, so this line reaches a pipe or log before main blocks below.
    std::cout << "programs reach it with: export D2XX_SIM=" << socketPath << std::endl;

    int received = 0;
    // Blocks until SIGINT, SIGTERM or SIGHUP arrives; returning then destroys server before
    // simulator, the reverse of their construction.
    sigwait(&stopSignals, &received);
    return 0;
}
