#pragma once

#include <QObject>
#include <QSocketNotifier>

#include <functional>
#include <memory>

// SIGTERM, SIGINT and SIGHUP while this object lives: the first one calls
// `onSignal` on the event loop's thread, as an event of its own; a second
// one, before the program has ended, ends it at once with the signal's
// default action. Only one may exist at a time: constructing another while
// one lives throws std::logic_error and leaves the living one as it was.
class TerminationSignals : public QObject {
public:
    explicit TerminationSignals(std::function<void()> onSignal, QObject* parent = nullptr);
    ~TerminationSignals() override;

private:
    void received();

    std::function<void()> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};
