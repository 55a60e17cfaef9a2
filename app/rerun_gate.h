// When a change of the input files starts a run: once the files have been quiet for a while, so that an editor's
// burst of writes gives one run, and never while the window is busy with a run or one of its boxes; a change seen
// then is held and leads to one run once the window is free again. Plain C++: the caller passes the time in.
#pragma once

#include <chrono>
#include <optional>

namespace zorvanta {

class RerunGate {
public:
    using Clock = std::chrono::steady_clock;

    explicit RerunGate(Clock::duration quiet) : quiet_(quiet) {}

    // How long the files must stay unchanged before the run.
    void setQuiet(Clock::duration quiet) { quiet_ = quiet; }
    Clock::duration quiet() const { return quiet_; }

    // A watched file changed at `now`.
    void changed(Clock::time_point now)
    {
        pending_ = true;
        lastChange_ = now;
    }

    // The window starts and ends a piece of work during which no run may start. They nest.
    void enterBusy() { ++busy_; }
    void leaveBusy()
    {
        if (busy_ > 0) --busy_;
    }
    bool busy() const { return busy_ > 0; }

    // A change has been seen and not yet taken by a run.
    bool pending() const { return pending_; }
    // Forgets a change not yet taken (the watch was switched off).
    void clear() { pending_ = false; }

    // When take() may next say yes: the end of the quiet interval after the last change. None while no change is
    // pending, and none while busy (ask again when the work ends).
    std::optional<Clock::time_point> nextCheck() const
    {
        if (!pending_ || busy()) return std::nullopt;
        return lastChange_ + quiet_;
    }

    // Whether a run is to start at `now`. A yes takes the change: the next run needs a new one.
    bool take(Clock::time_point now)
    {
        const auto due = nextCheck();
        if (!due || now < *due) return false;
        pending_ = false;
        return true;
    }

private:
    Clock::duration quiet_;
    Clock::time_point lastChange_{};
    bool pending_ = false;
    int busy_ = 0;
};

}  // namespace zorvanta
