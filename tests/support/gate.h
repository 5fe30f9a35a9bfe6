#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// A gate that worker threads wait at until the test opens it: a work that
// lasts exactly as long as the test wants, whatever the machine's load. A
// wait gives up after a minute, so that a fault shows as a failure instead
// of a hang.
class Gate {
public:
    void open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        opened_.notify_all();
    }

    // True once the gate is open, false when the minute ran out.
    bool wait() {
        std::unique_lock lock(mutex_);
        return opened_.wait_for(lock, std::chrono::minutes(1), [this] { return open_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};
