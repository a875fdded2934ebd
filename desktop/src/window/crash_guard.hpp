// Whether a page whose web process ended is loaded again: not once it has
// ended `max_crashes` times within `window`, so a page that dies while loading
// does not load and die for ever.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>

namespace bantrel::desktop {

class CrashGuard {
public:
    using Clock = std::chrono::steady_clock;
    struct Limits {
        std::size_t max_crashes = 3;
        Clock::duration window = std::chrono::minutes(1);
    };

    explicit CrashGuard(Limits limits) : limits_(limits) {}
    CrashGuard() : CrashGuard(Limits{}) {}

    // Records a crash at `now`; true while the page may be reloaded.
    bool may_reload_after_crash(Clock::time_point now);
    // Forgets earlier crashes (the user asked for the page again).
    void reset() { recent_.clear(); }

    const Limits& limits() const { return limits_; }

private:
    Limits limits_;
    std::deque<Clock::time_point> recent_;
};

}  // namespace bantrel::desktop
