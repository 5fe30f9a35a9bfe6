/*
 * Runs each Work on a detached thread holding a shared Run, which can outlive this object; the
 * Run's mutex guards home and done between the thread and the destructor. The single-shot backstop
 * fires bound plus kGrace after a launch, or after start() while a run waits. When it fires, the
 * current run is reported with its abandoned text, and a run whose thread exists is kept as
 * lingering_. A thread's end comes back through a queued ended(): this either releases lingering_
 * and launches the waiting run, or finishes the current run.
 */
#include "platform/exchange/background_exchange.h"

#include <exception>
#include <mutex>
#include <thread>

namespace {

// Past its bound an exchange has this long to end by itself.
constexpr std::chrono::milliseconds kGrace{1000};

} // namespace

struct BackgroundExchange::Run {
    std::mutex mutex;
    BackgroundExchange* home = nullptr; // null once the exchange object is gone
    Work work;
    Done done;
    QString abandoned;
    // False while a run waits for lingering_: the backstop then abandons it without keeping a
    // thread.
    bool launched = false;
};

BackgroundExchange::BackgroundExchange(std::chrono::milliseconds bound, QObject* parent)
    : QObject(parent) {
    backstop_.setSingleShot(true);
    backstop_.setInterval(bound + kGrace);
    connect(&backstop_, &QTimer::timeout, this, [this] {
        if (!current_)
            return;
        // A thread still running keeps the next run waiting until it ends.
        if (current_->launched)
            lingering_ = current_;
        finish(current_, current_->abandoned);
    });
}

BackgroundExchange::~BackgroundExchange() {
    for (const std::shared_ptr<Run>& run : {current_, lingering_}) {
        if (run) {
            const std::lock_guard lock(run->mutex);
            run->home = nullptr;
            run->done = nullptr; // what it holds goes with this thread
        }
    }
}

bool BackgroundExchange::start(Work work, Done done, QString abandoned) {
    if (current_)
        return false;
    auto run = std::make_shared<Run>();
    run->home = this;
    run->work = std::move(work);
    run->done = std::move(done);
    run->abandoned = std::move(abandoned);
    current_ = run;
    // The backstop bounds the wait as well; the launch itself happens in ended().
    if (lingering_)
        backstop_.start();
    else
        launch(run);
    return true;
}

void BackgroundExchange::launch(const std::shared_ptr<Run>& run) {
    run->launched = true;
    backstop_.start();
    // The work moves into the thread, so the Run no longer holds it.
    std::thread([run, work = std::move(run->work)] {
        QString error;
        try {
            work();
        } catch (const std::exception& failure) {
            error = QString::fromUtf8(failure.what());
            if (error.isEmpty())
                error = QStringLiteral("Erreur inconnue");
        } catch (...) {
            error = QStringLiteral("Erreur inconnue");
        }
        const std::lock_guard lock(run->mutex);
        // Under the lock, the destructor either has cleared home already or waits until the call
        // is queued; a queued call to a destroyed home is dropped by Qt.
        if (BackgroundExchange* home = run->home)
            QMetaObject::invokeMethod(
                home, [home, run, error] { home->ended(run, error); }, Qt::QueuedConnection);
    }).detach();
}

void BackgroundExchange::ended(const std::shared_ptr<Run>& run, const QString& error) {
    if (run == lingering_) {
        lingering_.reset();
        if (current_ && !current_->launched)
            launch(current_);
        return;
    }
    finish(run, error);
}

void BackgroundExchange::finish(std::shared_ptr<Run> run, const QString& error) {
    // A run that is no longer current, such as one already abandoned, is ignored here.
    if (run != current_)
        return;
    backstop_.stop();
    current_.reset();
    // Last: the caller may start the next exchange from here.
    const Done done = std::move(run->done);
    done(error);
}
