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
    BackgroundExchange* owner = nullptr; // null once the run is let go
    Done done;
    QString abandoned;
};

BackgroundExchange::BackgroundExchange(std::chrono::milliseconds bound, QObject* parent)
    : QObject(parent) {
    backstop_.setSingleShot(true);
    backstop_.setInterval(bound + kGrace);
    connect(&backstop_, &QTimer::timeout, this, [this] {
        if (current_)
            finish(current_, current_->abandoned);
    });
}

BackgroundExchange::~BackgroundExchange() {
    if (current_) {
        const std::lock_guard lock(current_->mutex);
        current_->owner = nullptr;
        current_->done = nullptr;
    }
}

bool BackgroundExchange::start(Work work, Done done, QString abandoned) {
    if (current_)
        return false;
    auto run = std::make_shared<Run>();
    run->owner = this;
    run->done = std::move(done);
    run->abandoned = std::move(abandoned);
    current_ = run;
    backstop_.start();
    std::thread([run, work = std::move(work)] {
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
        if (BackgroundExchange* owner = run->owner)
            QMetaObject::invokeMethod(
                owner, [owner, run, error] { owner->finish(run, error); }, Qt::QueuedConnection);
    }).detach();
    return true;
}

void BackgroundExchange::finish(std::shared_ptr<Run> run, const QString& error) {
    if (run != current_)
        return;
    {
        const std::lock_guard lock(run->mutex);
        run->owner = nullptr;
    }
    backstop_.stop();
    current_.reset();
    // Last: the caller may start the next exchange from here.
    const Done done = std::move(run->done);
    done(error);
}
