#pragma once

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>

// Runs a blocking exchange on a worker thread of its own, one at a time, so
// that the event loop of this object's thread never waits for it; its end
// comes back to that thread as a queued call.
class BackgroundExchange : public QObject {
public:
    // Runs on the worker and reaches nothing that the event loop's thread
    // uses; a failure is thrown as a std::exception whose text is shown.
    using Work = std::function<void()>;
    // Runs on this object's thread: an empty text after a success, else
    // the failure's text.
    using Done = std::function<void(const QString& error)>;

    // `bound`: the longest an exchange may last; the work is expected to
    // end by itself within it.
    explicit BackgroundExchange(std::chrono::milliseconds bound, QObject* parent = nullptr);
    ~BackgroundExchange() override;

    bool busy() const { return current_ != nullptr; }

    // Starts the work, or answers false while another one runs. A work not
    // ended shortly after the bound is abandoned as failed with the text
    // `abandoned`; whatever it does later is dropped. Two works never run
    // at once: while an abandoned one's thread still runs, the next work
    // waits for it to end, within its own bound, and once it runs it has
    // its whole bound again, as its own time-outs count from there.
    bool start(Work work, Done done, QString abandoned);

private:
    struct Run;
    void launch(const std::shared_ptr<Run>& run);
    // The worker thread of `run` has ended.
    void ended(const std::shared_ptr<Run>& run, const QString& error);
    void finish(std::shared_ptr<Run> run, const QString& error);

    // The run reported to the caller, launched or waiting for lingering_.
    std::shared_ptr<Run> current_;
    // An abandoned run whose thread still runs.
    std::shared_ptr<Run> lingering_;
    QTimer backstop_;
};
