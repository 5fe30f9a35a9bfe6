/*
 * Turns termination signals into a call on the event loop through a socket pair: the handler
 * writes one byte into one end, a QSocketNotifier on the other end wakes the loop, and received()
 * drains the bytes and calls onSignal. The pair and the flag are shared file-level state, and an
 * open first descriptor marks a living instance. The constructor creates the pair and the notifier
 * before installing the handler; the destructor restores the default actions before closing the
 * pair.
 */
#include "platform/ui/termination_signals.h"

#include "platform/base/system_reason.h"

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

// The handler writes to [0], the event loop reads [1]; open while an
// instance lives.
int pair_[2] = {-1, -1};
// Set by the first signal and cleared only by a new instance, so every later signal takes the
// default action.
volatile std::sig_atomic_t received_ = 0;

// Async-signal-safe: one byte for the event loop, or the default action
// for a signal that comes again.
void handle(int signal) {
    if (received_) {
        std::signal(signal, SIG_DFL);
        std::raise(signal);
        return;
    }
    received_ = 1;
    // write may change errno, which the interrupted code may be about to read.
    const int saved = errno;
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(pair_[0], &byte, 1);
    errno = saved;
}

void install(void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signal : kSignals)
        ::sigaction(signal, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(std::function<void()> onSignal, QObject* parent)
    : QObject(parent), onSignal_(std::move(onSignal)) {
    if (pair_[0] >= 0)
        throw std::logic_error(
            "Signaux d'arrêt déjà suivis : un seul TerminationSignals à la fois");
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pair_) != 0)
        throw std::runtime_error(QStringLiteral("Signaux d'arrêt indisponibles (socketpair : %1)")
                                     .arg(systemReason())
                                     .toStdString());
    received_ = 0;
    notifier_ = std::make_unique<QSocketNotifier>(pair_[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationSignals::received);
    install(handle);
}

TerminationSignals::~TerminationSignals() {
    // Default actions first, so that no signal arriving during teardown writes into a closed
    // descriptor.
    install(SIG_DFL);
    notifier_.reset();
    ::close(pair_[0]);
    ::close(pair_[1]);
    pair_[0] = pair_[1] = -1;
}

void TerminationSignals::received() {
    char bytes[16];
    // The read end is nonblocking, so this stops once every pending byte has been read.
    while (::read(pair_[1], bytes, sizeof bytes) > 0) {
    }
    if (onSignal_)
        onSignal_();
}
